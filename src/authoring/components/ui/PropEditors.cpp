#include "authoring/components/ui/PropEditors.h"

#include <QDialog>
#include <QDir>
#include <QFileInfo>

#include "app/files/FileLocation.h"
#include "app/files/PathMacros.h"
#include "authoring/components/ui/Prop.h"
#include "authoring/components/ui/StringIds.h"
#include "foundation/Color.h"
#include "foundation/MessageService.h"
#include "foundation/ServiceSlot.h"
#include "foundation/StringTable.h"
#include "ui/framework/app/ShellUtils.h"
#include "ui/framework/colour/ColorButton.h"
#include "ui/framework/colour/ColorMenuDlg.h"
#include "ui/framework/colour/ColourPickerDialog.h"
#include "ui/framework/controls/XFolderDialog.h"
#include "ui/framework/dialogs/FileDialogEx.h"

namespace
{
IPropValueEditors g_frameworkEditors;
CServiceSlot<IPropValueEditors> g_editors(&g_frameworkEditors);

constexpr uint32_t kOpaque = 0xFF000000u;

CColor ToColor(uint32_t nArgb)
{
    return CColor(uint8_t(nArgb >> 16), uint8_t(nArgb >> 8), uint8_t(nArgb), uint8_t(nArgb >> 24));
}

QString OpenFilePrompt(QWidget* pParent, const QString& strFilter, const QString& strTitle,
                       const QString& strStart, int nStateId)
{
    const QFileInfo start(strStart);
    CFileDialogEx dialog(true, QString(), strStart.isEmpty() ? QString() : start.fileName(),
                         CFileDialogEx::ConvertFilter(strFilter), pParent, 0,
                         strStart.isEmpty() ? QString() : start.absolutePath());
    dialog.SetTitle(strTitle);
    dialog.SetStateId(nStateId);
    return dialog.DoModal() == QDialog::Accepted ? dialog.GetPathName() : QString();
}
} // namespace

IPropValueEditors* SetPropValueEditors(IPropValueEditors* pEditors)
{
    return g_editors.Install(pEditors);
}

IPropValueEditors& PropValueEditors()
{
    return *g_editors;
}

bool IPropValueEditors::ChooseColour(QWidget* pParent, const QRect& rcRowOnScreen, bool bAlpha,
                                     uint32_t& nArgb)
{
    if (!bAlpha)
    {
        nArgb |= kOpaque;
    }
    const CColor current = ToColor(nArgb);
    CColorMenuDlg menu(pParent, bAlpha, false);
    menu.SetColor(current.GetColorRef(), current.m_nAlpha);
    menu.move(rcRowOnScreen.bottomLeft());
    const int nResult = menu.exec();
    CColor chosen;
    if (nResult == QDialog::Accepted)
    {
        chosen =
            CColor(menu.GetColorRef(), uint8_t(std::clamp(MulDiv(menu.GetAlphaPercent(), 255, 100), 0, 255)));
    }
    else if (nResult == CColorMenuDlg::ID_MORE_COLORS)
    {
        ModalColourPickerDialog picker(current, pParent);
        picker.SetAlphaEnabled(bAlpha);
        // Opened from the row's colour, the chooser opens at the row, where the colour menu was.
        picker.PlaceUnderAnchorRect(rcRowOnScreen);
        if (picker.exec() != QDialog::Accepted)
        {
            return false;
        }
        chosen = picker.GetColor();
    }
    else
    {
        return false;
    }
    nArgb = chosen.GetArgb() | (bAlpha ? 0u : kOpaque);
    return true;
}

bool IPropValueEditors::BrowseFile(QWidget* pParent, const CProp& prop, QString& strPath)
{
    QString strFilter, strTitle;
    int nStateId = 0, nSecondaryId = 0;
    prop.GetFileDialogSettings(strFilter, strTitle, nStateId, nSecondaryId);
    QString strStart = strPath;
    if (strStart.isEmpty())
    {
        strStart = GetFileDialogLocation(nStateId);
        if (strStart.isEmpty() && nSecondaryId != 0)
        {
            strStart = GetFileDialogLocation(nSecondaryId);
        }
        strStart = strStart.isEmpty() ? QString() : QDir(strStart).filePath(QString());
    }
    const QString strChosen = OpenFilePrompt(pParent, strFilter, strTitle, strStart, nStateId);
    if (strChosen.isEmpty())
    {
        return false;
    }
    strPath = strChosen;
    return true;
}

bool IPropValueEditors::EditFileList(QWidget*, const CProp&, QString&)
{
    // The image gallery belongs to the application, which installs editors that have it.
    return false;
}

bool IPropValueEditors::ChooseFolder(QWidget*, QString& strFolder)
{
    CXFolderDialog dialog(nullptr, QString());
    dialog.SetShowNewFolderButton(true);
    dialog.SetFolderPath(strFolder);
    if (dialog.DoModal() != 1)
    {
        return false;
    }
    strFolder = dialog.GetFolderPath();
    return true;
}

bool IPropValueEditors::EditPopupText(QWidget*, QString&)
{
    // The text pop-up belongs to the text windows, which sit above the component windows; the
    // application installs editors that have it.
    return false;
}

void IPropValueEditors::OpenLink(QWidget* pParent, const QString& strTarget, bool bLocal,
                                 const QString& strLinkFolder)
{
    if (!bLocal)
    {
        ShellOpen(true, QString(), strTarget);
        return;
    }
    QString strPath = ExpandPathMacros(strTarget);
    if (QFileInfo(strPath).isRelative())
    {
        const QString strFolder = strLinkFolder.isEmpty() ? ComponentsLocation().GetFolder() : strLinkFolder;
        strPath = QDir(strFolder).filePath(strPath);
    }
    strPath = QDir::cleanPath(strPath);
    if (QFileInfo::exists(strPath))
    {
        ShellOpen(true, QString(), strPath);
        return;
    }
    if (BzMessageBox(LoadResString(IDS_PROP_FILE_NOT_FOUND).arg(strPath), MB_YESNO | MB_ICONQUESTION) !=
        IDYES)
    {
        return;
    }
    const QString strChosen =
        OpenFilePrompt(pParent, LoadResString(IDS_PROP_ALL_FILES_FILTER), QString(), strPath, 0);
    if (!strChosen.isEmpty())
    {
        ShellOpen(true, QString(), strChosen);
    }
}
