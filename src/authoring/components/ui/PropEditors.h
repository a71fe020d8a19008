#pragma once

#include <cstdint>

#include <QRect>
#include <QString>

class CProp;
class QWidget;

// The dialogs a click on a parameter's value opens: the colour menu (and through it the advanced
// chooser), the file prompt, the folder chooser, the image gallery of a file list, the text pop-up, and
// the opening of a documentation link. The grid asks them through this interface; the framework's own
// dialogs answer the colour, file and folder questions, and the application adds the gallery and the
// text pop-up, which live above the component windows. Tests answer for the user.
class IPropValueEditors
{
public:
    virtual ~IPropValueEditors() = default;
    // nArgb: the colour, 0xAARRGGBB; without alpha its alpha is 255 and stays so.
    virtual bool ChooseColour(QWidget* pParent, const QRect& rcRowOnScreen, bool bAlpha, uint32_t& nArgb);
    // The file of a single-file item, from its kind's prompt.
    virtual bool BrowseFile(QWidget* pParent, const CProp& prop, QString& strPath);
    // The files of a file list item: the new value text.
    virtual bool EditFileList(QWidget* pParent, const CProp& prop, QString& strValue);
    virtual bool ChooseFolder(QWidget* pParent, QString& strFolder);
    virtual bool EditPopupText(QWidget* pParent, QString& strText);
    // A documentation link: an address, or a local file (bLocal) with its path macros expanded.
    virtual void OpenLink(QWidget* pParent, const QString& strTarget, bool bLocal,
                          const QString& strLinkFolder);
};

// Installs the editors (null: the framework's own); answers the previous ones.
IPropValueEditors* SetPropValueEditors(IPropValueEditors* pEditors);
IPropValueEditors& PropValueEditors();
