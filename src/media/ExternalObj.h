#pragma once

#include <cstdint>

#include <QByteArray>
#include <QString>

#include "model/symbol/SymbolObj.h"

// The placeholder of a video that is not embedded: the exported movie loads and plays the FLV file or
// URL it names while it runs. On the stage a box of a size in pixels, centred on the object's origin;
// in the movie a video display (DefineVideoStream of that size), normally wrapped in a one-frame clip
// that holds it as "_video", starts it with the clip's "play" or "load" method and belongs to the
// player class "ExternalFLV", which the movie defines once (SWF 6 and later).
//
// Media kinds: 0 is video, the only kind the editor makes; 1 to 5 come only from stored files and write
// no video (3 to 5 have no display area either); others write nothing.
//
// The record: the symbol record, a schema byte (5), the media kind (32-bit), the URL, width and height
// (32-bit), auto-play (byte, from schema 2), a 32-bit aspect lock (schemas 3 and 4 only, never
// written) and automatic scripting (byte, from schema 4).
class CExternalObj : public CSymbolObj
{
    DECLARE_SERIAL(CExternalObj)
public:
    static constexpr uint8_t kSchema = 5;

    CExternalObj();
    explicit CExternalObj(CBrivoObj* pParent);
    ~CExternalObj() override;

    void Serialize(CArchive& ar) override;
    bool IsExternal() const override { return true; }
    QString GetDisplayName() const override;
    QString GetTypeName() const override { return QStringLiteral("external media"); }
    int GetStateIconIndex() const override { return 572; }
    int GetImageIndex() const override { return 11; }
    bool CanShowChildren() const override { return false; }
    bool CanEnter() const override { return false; }
    // The display area stays centred on the origin: moving the reference point moves nothing.
    bool OriginFollowsReference() const override { return false; }
    bool IsAnonymous() override { return false; }
    bool HasDrawableContent() override { return HasDisplayArea(); }
    // Centred on the origin: 10 twips a pixel each way; empty without a display area.
    CDoubleRect ComputeBounds(int nMode, bool bExtra) override;
    // Placed directly, the video's top-left corner goes to the box's.
    CDoublePoint GetPlacementOffset() override;

    // Script properties: "url", "width" and "height" (read only here), "autoPlay", "automaticScript".
    bool GetProperty(const QString& strName, CKVValue& value, bool bFlag) override;
    bool SetProperty(const QString& strName, const CKVValue& value, bool bFlag) override;

    bool HasDisplayArea() const;
    int GetMediaKind() const { return m_nMediaKind; }
    void SetMediaKind(int n) { m_nMediaKind = n; }
    QString GetUrl() const { return m_strUrl; }
    void SetUrl(const QString& str) { m_strUrl = str; }
    // Stores the URL without the folder text at its start (compared ignoring case); the folder ends
    // with its separator.
    void SetUrlRelativeTo(const QString& strUrl, const QString& strFolder);
    int GetWidth() const { return m_nWidth; }
    int GetHeight() const { return m_nHeight; }
    void SetSize(int nWidth, int nHeight);
    bool GetAutoPlay() const { return m_bAutoPlay; }
    void SetAutoPlay(bool b) { m_bAutoPlay = b; }
    bool GetAutomaticScript() const { return m_bAutomaticScript; }
    void SetAutomaticScript(bool b) { m_bAutomaticScript = b; }
    // The size as placed: the stored size times the placement's scale. Setting it stores the size that
    // gives it (a scale of exactly 0 leaves the size alone).
    double GetDisplayedWidth();
    double GetDisplayedHeight();
    void SetDisplayedWidth(double d);
    void SetDisplayedHeight(double d);
    // A change of scale from one placement to another goes into the frame (whole pixels, centred on
    // the origin as before); the placement takes the rest of the change and keeps its scales.
    void ApplyMatrixChange(const CMatrix3& from, const CMatrix3& to, int, int, int) override;

    // ---- Movie output ----
    bool WriteDefinition(CSwf* pSwf, int nPass, int nVariant) override;
    // The id of the video stream inside the wrapper clip (0 without a wrapper).
    uint16_t GetVideoStreamId() const { return m_nVideoId; }

private:
    void SetDefaults();
    bool WriteStagePlaceholder(CSwf* pSwf);
    bool WriteExport(CSwf* pSwf);
    uint16_t WriteVideoStream(CSwf* pSwf);
    uint16_t WriteWrapper(CSwf* pSwf, uint16_t nVideoId);

    bool m_bAutomaticScript = true;
    int32_t m_nMediaKind = 0;
    QString m_strUrl;
    int32_t m_nWidth = 160, m_nHeight = 120;
    bool m_bAutoPlay = true;
    uint16_t m_nVideoId = 0; // set while a movie is written
    bool m_bWrapped = false;
};

// The player class "ExternalFLV" of the external media wrappers: a holder clip whose init actions
// define the class (SWF 6 and later; nothing before). Written once per movie: a later call finds the
// holder already written and writes nothing more.
void WriteExternalFlvClass(CSwf* pSwf);
// The address an exported movie plays its video from, given the stored URL, the folder the movie's
// relative names start from and the path of the SWF file being written. A web address (a scheme of two
// or more letters before ":"), a path with a drive letter and an absolute path outside the SWF's folder
// stand as they are: the user gave them so. A relative name is resolved against the movie's folder and an
// absolute path inside the SWF's folder is taken as it is; either is then written relative to the SWF's
// folder (with "../" where the file lies beside it), so that the published movie finds its video wherever
// the two are copied. Without a SWF path or (for a relative name) a movie folder the URL stands.
QString ExportedVideoAddress(const QString& strUrl, const QString& strMovieFolder, const QString& strSwfPath);
// Exports the wrapper clip as "_" and its id in lower-case hexadecimal with the class "ExternalFLV"
// (SWF 6 and later).
void RegisterExternalFlvClass(CSwf* pSwf, uint16_t nWrapperId);
// The class's init actions for a SWF version (constant pool, actions, end byte); empty when the class
// does not compile for it.
QByteArray ExternalFlvClassActions(int nSwfVersion);
