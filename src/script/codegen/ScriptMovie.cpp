#include "ScriptMovie.h"

#include "ScriptCodegen.h"
#include "script/parser/compile/ScriptEntryPoints.h"
#include "script/parser/diagnostics/ScriptErrorOutput.h"
#include "script/parser/lexer/ScriptLexer.h"

namespace
{
// Collects the error lines of one compile instead of showing them.
class CErrorCollector : public IScriptErrorOutput
{
public:
    CErrorCollector() { m_pPrevious = SetScriptErrorOutput(this); }
    ~CErrorCollector() override { SetScriptErrorOutput(m_pPrevious); }
    CErrorCollector(const CErrorCollector&) = delete;
    CErrorCollector& operator=(const CErrorCollector&) = delete;
    void ShowScriptErrorLine(const QString& strLine) override { m_aLines.append(strLine); }
    const QStringList& Lines() const { return m_aLines; }

private:
    IScriptErrorOutput* m_pPrevious = nullptr;
    QStringList m_aLines;
};

void AppendU16(QByteArray& bytes, uint32_t v)
{
    bytes.append(char(v & 0xFF));
    bytes.append(char((v >> 8) & 0xFF));
}

void AppendU32(QByteArray& bytes, uint32_t v)
{
    AppendU16(bytes, v & 0xFFFF);
    AppendU16(bytes, v >> 16);
}

// Tag header: the short form below 63 bytes, the long form otherwise.
void AppendTag(QByteArray& bytes, uint32_t nCode, const QByteArray& body, bool bForceLong = false)
{
    if (body.size() < 63 && !bForceLong)
    {
        AppendU16(bytes, (nCode << 6) | uint32_t(body.size()));
    }
    else
    {
        AppendU16(bytes, (nCode << 6) | 0x3F);
        AppendU32(bytes, uint32_t(body.size()));
    }
    bytes.append(body);
}
} // namespace

QByteArray MakeOneFrameMovie(const QByteArray& actions, int nSwfVersion)
{
    // RECT 0..11000 x 0..8000 twips with 15-bit fields.
    static const char kRect[] = {char(0x78), 0x00, 0x05, char(0x5F), 0x00, 0x00, 0x0F, char(0xA0), 0x00};
    // The movie is made in one buffer: the actions of a long script run to megabytes, and each copy of
    // them showed in a compile's time. Header, rectangle, rate and count, and four tag headers (the
    // background's 3 bytes, the actions' long form) come to less than 64 bytes.
    QByteArray movie;
    movie.reserve(actions.size() + 64);
    movie.append("FWS", 3);
    movie.append(char(nSwfVersion));
    AppendU32(movie, 0); // the file length, filled in below
    movie.append(kRect, sizeof(kRect));
    AppendU16(movie, 12 << 8); // 12 frames a second, 8.8 fixed
    AppendU16(movie, 1);
    AppendTag(movie, 9, QByteArray("\xFF\xFF\xFF", 3)); // SetBackgroundColor
    AppendTag(movie, 12, actions, true);                // DoAction
    AppendTag(movie, 1, QByteArray());                  // ShowFrame
    AppendTag(movie, 0, QByteArray());                  // End
    const uint32_t nLength = uint32_t(movie.size());
    for (int i = 0; i < 4; ++i)
    {
        movie[4 + i] = char((nLength >> (8 * i)) & 0xFF);
    }
    return movie;
}

SScriptMovieResult CompileScriptMovie(const QString& strText, int nSwfVersion, const QString& strSourceName)
{
    SScriptMovieResult result;
    CErrorCollector errors;
    CSwf swf;
    swf.SetVersion(nSwfVersion);
    swf.BeginMainConstantPoolBlock();
    CScriptSource source(strText);
    source.Prepare(strSourceName);
    CScriptLexer lexer(&source);
    CScriptCompileContext ctx;
    ctx.writer = &swf;
    ctx.swfVersion = nSwfVersion;
    result.nActions = CompileScriptStatements(&lexer, ctx);
    swf.FinishMainActionBlock();
    // An action too long for its length field would make the player read the rest as actions.
    result.bOk = ctx.ok && errors.Lines().isEmpty() && !swf.HasActionOverflow();
    result.aErrors = errors.Lines();
    result.actions =
        QByteArray(reinterpret_cast<const char*>(swf.GetCurrentBufferData()), int(swf.GetPosition()));
    result.movie = MakeOneFrameMovie(result.actions, nSwfVersion);
    return result;
}
