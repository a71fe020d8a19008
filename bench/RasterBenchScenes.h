#pragma once

// The raster benchmark scene (shared/data/raster-scene) drawn by the player and, where cairo is
// present, by cairo: RasterBench times the two and the player's tests compare their pictures.
// Paths and paints are built once; every frame clears to white and draws every shape in depth order,
// stroking the stroked ones right after their fill.
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <vector>

#include <QFile>
#include <QImage>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include "player/host/NativePlayerWnd.h"

#ifdef BZ_HAVE_CAIRO
#include <cairo.h>
#endif

namespace rasterscene
{
inline const char* const kSceneDir = BZ_SOURCE_DIR "/../shared/data/raster-scene";

class CFixedClock : public IPlayerClock
{
public:
    uint32_t GetTime() override { return 1000; }
};

// Our side: a headless player at the stage size, its edges built by the first frame.
class COurScene
{
public:
    bool Load()
    {
        QFile f(QString::fromUtf8(kSceneDir) + "/scene.swf");
        if (!f.open(QIODevice::ReadOnly))
        {
            {
                return false;
            }
        }
        m_data = f.readAll();
        m_player = std::make_unique<NativePlayerWnd>(&m_clock);
        m_player->Attach(nullptr);
        m_player->m_bStageOutline = false;
        m_player->SetLoop(false);
        m_player->SetStageRect(SRect::Make(0, 550, 0, 400));
        if (!m_player->PlayFromMemory(reinterpret_cast<const uint8_t*>(m_data.constData()), m_data.size()))
        {
            {
                return false;
            }
        }
        m_player->SetViewRect(0, 0, 550 * 20, 400 * 20);
        Draw();
        return true;
    }
    enum class Build
    {
        Strokes, // the stage is updated as a whole: fills and paints are kept, every line is stroked again
        Nothing, // the edges of the last frame are drawn again
        All      // every object's edges and paints are dropped: shapes are read and lines stroked again
    };
    // Build::Strokes matches cairo's frame (paths and patterns built once, lines stroked every frame).
    void Draw(Build nBuild = Build::Strokes)
    {
        SDisplayList& d = m_player->m_display;
        if (nBuild == Build::Strokes)
        {
            {
                d.m_root.Modify();
            }
        }
        else if (nBuild == Build::All)
        {
            {
                FreeAllEdges(&d.m_root);
            }
        }
        d.InvalidateAll();
        m_player->Paint(SRect::Make(0, 550, 0, 400));
    }
    const QImage& Image() const { return m_player->m_bitmap.Image(); }
    SDisplayList& Display() { return m_player->m_display; }

private:
    static void FreeAllEdges(SDisplayObject* p)
    {
        p->FreeEdges();
        for (SDisplayObject* c = p->m_pFirstChild; c; c = c->m_pNext)
        {
            {
                FreeAllEdges(c);
            }
        }
    }

    CFixedClock m_clock;
    QByteArray m_data;
    std::unique_ptr<NativePlayerWnd> m_player;
};

#ifdef BZ_HAVE_CAIRO
// Cairo's side: the scene's paths and patterns, built once.
class CCairoScene
{
public:
    ~CCairoScene()
    {
        for (Item& it : m_items)
        {
            cairo_path_destroy(it.path);
            if (it.fill)
            {
                {
                    cairo_pattern_destroy(it.fill);
                }
            }
        }
        if (m_cr)
        {
            {
                cairo_destroy(m_cr);
            }
        }
        if (m_surface)
        {
            {
                cairo_surface_destroy(m_surface);
            }
        }
    }

    bool Load()
    {
        QFile f(QString::fromUtf8(kSceneDir) + "/scene.json");
        if (!f.open(QIODevice::ReadOnly))
        {
            {
                return false;
            }
        }
        QJsonObject scene = QJsonDocument::fromJson(f.readAll()).object();
        m_surface = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, 550, 400);
        m_cr = cairo_create(m_surface);
        for (const QJsonValue& v : scene["shapes"].toArray())
        {
            {
                m_items.push_back(MakeItem(v.toObject()));
            }
        }
        return true;
    }

    void Draw()
    {
        cairo_set_source_rgb(m_cr, 1, 1, 1);
        cairo_paint(m_cr);
        for (const Item& it : m_items)
        {
            cairo_new_path(m_cr);
            cairo_append_path(m_cr, it.path);
            cairo_set_fill_rule(m_cr, CAIRO_FILL_RULE_EVEN_ODD);
            cairo_set_source(m_cr, it.fill);
            if (it.bStroke)
            {
                cairo_fill_preserve(m_cr);
                cairo_set_source_rgba(m_cr, it.stroke[0], it.stroke[1], it.stroke[2], it.stroke[3]);
                cairo_set_line_width(m_cr, it.dWidth);
                cairo_set_line_cap(m_cr, CAIRO_LINE_CAP_ROUND);
                cairo_set_line_join(m_cr, CAIRO_LINE_JOIN_ROUND);
                cairo_stroke(m_cr);
            }
            else
            {
                {
                    cairo_fill(m_cr);
                }
            }
        }
        cairo_surface_flush(m_surface);
    }

    QImage Image() const
    {
        return QImage(cairo_image_surface_get_data(m_surface), 550, 400,
                      cairo_image_surface_get_stride(m_surface), QImage::Format_ARGB32_Premultiplied)
            .copy();
    }

private:
    struct Item
    {
        cairo_path_t* path = nullptr;
        cairo_pattern_t* fill = nullptr;
        bool bStroke = false;
        double stroke[4] = {};
        double dWidth = 1;
    };

    static double Channel(const QJsonArray& c, int i) { return c[i].toDouble() / 255.0; }

    Item MakeItem(const QJsonObject& s)
    {
        Item it;
        cairo_new_path(m_cr);
        QJsonArray move = s["move"].toArray();
        double cx = move[0].toDouble(), cy = move[1].toDouble();
        cairo_move_to(m_cr, cx, cy);
        for (const QJsonValue& ev : s["edges"].toArray())
        {
            QJsonArray e = ev.toArray();
            if (e[0].toString() == "L")
            {
                cx = e[1].toDouble();
                cy = e[2].toDouble();
                cairo_line_to(m_cr, cx, cy);
            }
            else
            {
                // A quadratic as the cubic with the same shape.
                double qx = e[1].toDouble(), qy = e[2].toDouble(), x = e[3].toDouble(), y = e[4].toDouble();
                cairo_curve_to(m_cr, cx + 2.0 / 3 * (qx - cx), cy + 2.0 / 3 * (qy - cy),
                               x + 2.0 / 3 * (qx - x), y + 2.0 / 3 * (qy - y), x, y);
                cx = x;
                cy = y;
            }
        }
        cairo_close_path(m_cr);
        it.path = cairo_copy_path(m_cr);
        QJsonObject fill = s["fill"].toObject();
        QString type = fill["type"].toString();
        if (type == "solid")
        {
            QJsonArray c = fill["color"].toArray();
            it.fill = cairo_pattern_create_rgba(Channel(c, 0), Channel(c, 1), Channel(c, 2), Channel(c, 3));
        }
        else
        {
            // The gradient square as -1..1: pixman keeps pattern coordinates in 16.16 fixed point, and
            // with the square's own -16384..16384 a pixel more than twice the gradient's size away from
            // its centre overflows and wraps into the colours of the middle of the ramp.
            it.fill = type == "linear" ? cairo_pattern_create_linear(-1, 0, 1, 0)
                                       : cairo_pattern_create_radial(0, 0, 0, 0, 0, 1);
            for (const QJsonValue& sv : fill["stops"].toArray())
            {
                QJsonObject stop = sv.toObject();
                QJsonArray c = stop["color"].toArray();
                cairo_pattern_add_color_stop_rgba(it.fill, stop["ratio"].toDouble() / 255.0, Channel(c, 0),
                                                  Channel(c, 1), Channel(c, 2), Channel(c, 3));
            }
            QJsonObject m = fill["matrix"].toObject();
            cairo_matrix_t mat;
            constexpr double kHalfSquare = 16384;
            cairo_matrix_init(&mat, m["a"].toDouble() * kHalfSquare, m["b"].toDouble() * kHalfSquare,
                              m["c"].toDouble() * kHalfSquare, m["d"].toDouble() * kHalfSquare,
                              m["tx"].toDouble(), m["ty"].toDouble());
            cairo_matrix_invert(&mat);
            cairo_pattern_set_matrix(it.fill, &mat);
            cairo_pattern_set_extend(it.fill, CAIRO_EXTEND_PAD);
        }
        QJsonObject stroke = s["stroke"].toObject();
        if (!stroke.isEmpty())
        {
            it.bStroke = true;
            QJsonArray c = stroke["color"].toArray();
            for (int i = 0; i < 4; ++i)
            {
                {
                    it.stroke[i] = Channel(c, i);
                }
            }
            it.dWidth = stroke["width"].toDouble();
        }
        return it;
    }

    cairo_surface_t* m_surface = nullptr;
    cairo_t* m_cr = nullptr;
    std::vector<Item> m_items;
};
#endif

// One side of the scene, loaded on first use and kept for the run; null when its files cannot be read.
template <class TScene>
TScene* LoadedScene()
{
    static TScene s;
    static const bool bLoaded = s.Load();
    return bLoaded ? &s : nullptr;
}

// The exit status of a benchmark whose scene could not be read.
inline int MissingScene()
{
    std::fprintf(stderr, "The raster scene could not be read from %s\n", kSceneDir);
    return 1;
}

// The share of pixels (0..1) where two pictures of the same size differ by more than nLevels in a
// colour channel (both opaque, 32-bit).
inline double ShareBeyond(const QImage& a, const QImage& b, int nLevels)
{
    if (a.size() != b.size() || a.isNull())
    {
        {
            return 1;
        }
    }
    int64_t nBeyond = 0;
    for (int y = 0; y < a.height(); ++y)
    {
        const QRgb* pa = reinterpret_cast<const QRgb*>(a.constScanLine(y));
        const QRgb* pb = reinterpret_cast<const QRgb*>(b.constScanLine(y));
        for (int x = 0; x < a.width(); ++x)
        {
            int d = std::max({std::abs(qRed(pa[x]) - qRed(pb[x])), std::abs(qGreen(pa[x]) - qGreen(pb[x])),
                              std::abs(qBlue(pa[x]) - qBlue(pb[x]))});
            nBeyond += d > nLevels ? 1 : 0;
        }
    }
    return double(nBeyond) / (double(a.width()) * a.height());
}
} // namespace rasterscene
