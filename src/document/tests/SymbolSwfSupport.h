#pragma once

#include <QByteArray>
#include <QString>

#include "app/BrivoDoc.h"
#include "model/symbol/SymbolObj.h"

class CButtonObj;
class CSceneObj;
class CSpriteObj;

// A leaf object with a character of its own, as shapes have: a filled square of 400 twips whose
// DefineShape it writes once per generation.
class CTestSquareObj : public CSymbolObj
{
public:
    explicit CTestSquareObj(uint32_t nArgb)
        : m_nArgb(nArgb)
    {
    }
    bool HasDrawableContent() override { return true; }
    bool UsesBoundsForHitRectangle() const override { return m_bBoundsForHit; }
    bool m_bBoundsForHit = true;
    bool WriteDefinition(CSwf* pSwf, int nOwnCharacter, int nFrame) override;

private:
    uint32_t m_nArgb;
};

namespace symswf
{
CSceneObj* AddScene(CBrivoObj* pDoc, const QString& strName);
CSpriteObj* AddClip(CBrivoObj* pParent, const QString& strName);
CTestSquareObj* AddSquare(CBrivoObj* pParent, uint32_t nArgb, double x, double y);
// A scene of three frames (a square hidden at the third) in a movie set to SWF 6.
CSceneObj* AddThreeFrameScene(CBrivoDoc& app, const QString& strName);
// A frame handler (frame zero-based) whose body is the statements given.
void AddFrameScript(CSymbolObj* pOwner, int nFrame, const QString& strStatements);
// A scene "s" in a movie set to SWF 6 holding one button (a grey square in its up state) with the
// script.
CButtonObj* AddScriptedButton(CBrivoDoc& app, const QString& strScript);
// A library sound of a quarter second at 11025 Hz, mono, written as PCM.
void AddLibrarySound(CBrivoDoc& app, const QString& strName);
// The whole movie of the document as an SWF file (uncompressed).
QByteArray ExportMovie(CBrivoDoc& app);
} // namespace symswf
