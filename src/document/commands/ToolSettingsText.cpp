// The text tool's template text: the settings the next text takes, picked up from a clicked text.
#include "document/DocObj.h"
#include "text/TextObj.h"

namespace
{
// The template carries no identity and no text of the object it was taken from.
void CleanTemplate(CTextObj& t)
{
    t.SetNameRaw(QString());
    t.ResetComponentDefinition(); // with its event scripts
    t.SetScriptText(QString());
    t.SetText(QString());
}
} // namespace

CTextObj* CDocObj::GetTextToolSettings()
{
    if (!m_pTextToolSettings)
    {
        // The movie is its parent, but it is none of the movie's children.
        auto* p = new CTextObj(QString(), this);
        CleanTemplate(*p);
        m_pTextToolSettings = p;
    }
    return m_pTextToolSettings;
}

void CDocObj::DeleteTextToolSettings()
{
    if (m_pTextToolSettings)
    {
        m_pTextToolSettings->SetParent(nullptr);
        DeleteObject(m_pTextToolSettings);
        m_pTextToolSettings = nullptr;
    }
}

void CDocObj::AdoptTextToolSettings(CTextObj& text)
{
    CTextObj* pTemplate = GetTextToolSettings();
    if (&text == pTemplate)
    {
        return;
    }
    // The character at the caret gives the style; behind the last character, the one before it.
    const int nLength = int(text.GetText().size());
    int nAt = text.GetSelectionRange(true).first;
    if (nAt >= nLength)
    {
        nAt = nLength - 1;
    }
    pTemplate->CopyFrom(text, true);
    if (nAt >= 0)
    {
        // The whole copied text takes that character's run, so the single run left after the text
        // is emptied is this one.
        const CFontStyle style = text.GetFontStyleAt(nAt);
        const CColor color = text.GetColorInRange(nAt, nAt + 1);
        const int nAlignment = text.GetAlignmentInRange(nAt, nAt + 1);
        pTemplate->SetFontStyleInRange(0, nLength, style);
        pTemplate->SetColorInRange(0, nLength, color);
        if (nAlignment >= 0)
        {
            pTemplate->SetParagraphAlignment(0, nLength, nAlignment);
        }
    }
    CleanTemplate(*pTemplate);
}
