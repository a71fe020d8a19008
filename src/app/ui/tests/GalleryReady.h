#pragma once
// For the gallery tests that scripts/screenshot-gallery.sh photographs.

#include <cstdio>

#include <QApplication>
#include <QTimer>
#include <QWidget>

namespace bztest_app
{
// Says "gallery ready" on the standard output once every shown window has had time to draw itself where it
// was placed, and has drawn again; the script takes its screenshot at that line.
inline void AnnounceGalleryWhenDrawn()
{
    QTimer::singleShot(1500,
                       []
                       {
                           for (QWidget* p : QApplication::topLevelWidgets())
                           {
                               if (p->isVisible())
                               {
                                   p->repaint();
                               }
                           }
                           std::printf("gallery ready\n");
                           std::fflush(stdout);
                       });
}
} // namespace bztest_app
