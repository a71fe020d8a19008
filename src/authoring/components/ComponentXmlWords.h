#pragma once

#include <QString>

// The words through which a component definition's enumerations appear in its XML form, both ways,
// and the display texts of the authoring pages that are built from them. Writing a value without a
// word gives the empty string, so that the attribute is left out; reading compares without regard
// to case and gives -1 for a word no table holds (handle words: see there).

QString XmlPropertyTypeName(int nType);
QString XmlControlTypeName(int nControl);
QString XmlWizardFileTypeName(int nType);
int PropertyTypeFromXml(const QString& strWord);
int ControlTypeFromXml(const QString& strWord);
int WizardFileTypeFromXml(const QString& strWord);

// A handle code is negative: its kind is (-code) & 0xF0 (16 InRect ... 96 OnPoint, anything else
// NoLimit 112) and its position (-code) & 0x0F (0 TopLeft ... 8 BottomRight, 4 the centre).
QString XmlHandleKindName(int nCode);
QString XmlHandlePositionName(int nCode);
QString XmlCounterFlagName(bool bCounter);
// The code of a kind word and a position word; an unknown kind is NoLimit, an unknown position
// TopLeft, and "Center" and "Entire" are both the centre.
int HandleCodeFromXml(const QString& strKind, const QString& strPosition);
bool CounterFlagFromXml(const QString& strWord);

// "true", "yes" or "1", without regard to case.
bool XmlBooleanValue(const QString& strWord);
inline QString XmlBooleanName(bool b)
{
    return b ? QStringLiteral("true") : QStringLiteral("false");
}

QString YesNoText(bool b);
// "Image files" and the like; a kind without a word gives the pattern with an empty insert.
QString WizardFileTypeDisplayText(int nType);
// The last kind 1 to 8 whose display text equals the text without regard to case, or -1.
int WizardFileTypeFromDisplayText(const QString& strText);

// Script texts in XML attributes: each UTF-16 code unit as its low and then its high byte, two
// lower-case hexadecimal digits each. Reading takes four characters at a time and counts any
// character that is no hexadecimal digit as 0.
QString ScriptTextToHex(const QString& strText);
QString HexToScriptText(const QString& strHex);
