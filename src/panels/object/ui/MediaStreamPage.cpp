#include "panels/object/ui/MediaStreamPage.h"

#include <algorithm>

#include <QFileInfo>
#include <QHBoxLayout>
#include <QLabel>
#include <QMenu>
#include <QToolButton>
#include <QVBoxLayout>

#include "document/DocObj.h"
#include "document/LibraryMedia.h"
#include "foundation/MessageService.h"
#include "foundation/StringTable.h"
#include "media/MediaContentObj.h"
#include "media/MediaImport.h"
#include "media/MediaObj.h"
#include "media/MediaStreamObj.h"
#include "model/DocUpdateScope.h"
#include "model/MediaCore.h"
#include "panels/base/ui/ApplyTriggers.h"
#include "panels/dialogs/ui/InsertVideoDlg.h"
#include "panels/library/ui/LibraryItemEditor.h"
#include "panels/library/ui/LibraryNameDialogs.h"
#include "panels/object/StringIds.h"
#include "ui/framework/colour/ColorButton.h"
#include "ui/framework/controls/LibraryPicker.h"
#include "ui/framework/dialogs/ControlId.h"
#include "ui/framework/dialogs/FileDialogEx.h"

CMediaStreamPage::CMediaStreamPage(int nTemplateId)
    : CSymbolPage(nTemplateId)
{
}

CMediaStreamObj* CMediaStreamPage::GetStream() const
{
    CBrivoObj* p = GetEditedSymbol();
    return IsValidTarget(p) ? DynamicDowncast<CMediaStreamObj>(p) : nullptr;
}

CBrivoObj* CMediaStreamPage::PickedItem() const
{
    return m_pPicker ? m_pPicker->GetSelectedItem() : nullptr;
}

void CMediaStreamPage::BuildPage(QVBoxLayout* pBody)
{
    m_pMediaText = new QLabel(this);
    SetControlId(m_pMediaText, IDC_MEDIA_TEXT);
    m_pMediaText->setWordWrap(true);
    pBody->addWidget(m_pMediaText);
    const auto button = [this](int nId, unsigned nText, unsigned nTip)
    {
        auto* p = new QToolButton(this);
        SetControlId(p, nId);
        p->setText(LoadResString(nText));
        if (nTip)
        {
            p->setToolTip(LoadResString(nTip));
        }
        CApplyTriggers::SetOwnHandler(p);
        return p;
    };
    m_pDetails = button(IDC_MEDIA_DETAILS, IDS_SOUND_DETAILS, IDS_SOUND_DETAILS_TIP);
    m_pImport = button(IDC_MEDIA_IMPORT, IDS_SOUND_IMPORT, IDS_SOUND_IMPORT_TIP);
    m_pReload = button(IDC_MEDIA_RELOAD, IDS_SOUND_RELOAD, IDS_SOUND_RELOAD_TIP);
    m_pAddToLibrary = button(IDC_MEDIA_ADD_TO_LIBRARY, IDS_SHAPE_ADD_FILL, 0);
    connect(m_pDetails, &QToolButton::clicked, this, [this] { EditMediaDetails(); });
    connect(m_pImport, &QToolButton::clicked, this,
            [this]
            {
                const QString strPath = AskImportFile();
                if (!strPath.isEmpty())
                {
                    ImportFile(strPath, false);
                }
            });
    connect(m_pReload, &QToolButton::clicked, this, [this] { ReloadFromFile(); });
    connect(m_pAddToLibrary, &QToolButton::clicked, this,
            [this]
            {
                if (GetStream() && !GetStream()->GetMediaName().isEmpty())
                {
                    SetLink(false);
                }
                else if (PickedItem())
                {
                    SetLink(true);
                }
                else
                {
                    AddToLibrary();
                }
            });
    auto* pRow = new QHBoxLayout;
    pRow->addWidget(m_pDetails);
    pRow->addWidget(m_pImport);
    pRow->addWidget(m_pReload);
    pRow->addStretch(1);
    pRow->addWidget(m_pAddToLibrary);
    pBody->addLayout(pRow);
    m_pPicker = new CLibraryPicker(this);
    SetControlId(m_pPicker, IDC_MEDIA_PICKER);
    m_pPicker->setMinimumHeight(60);
    CApplyTriggers::SetOwnHandler(m_pPicker);
    connect(m_pPicker, &CLibraryPicker::Command, this, [this](int, int) { OnPickerCommand(); });
    m_pPicker->SetItemMenu([this](QMenu& menu) { FillPickerMenu(menu); },
                           [this](int nId) { RunPickerCommand(nId); });
    pBody->addWidget(m_pPicker, 1);
}

void CMediaStreamPage::UpdateFromObject()
{
    CSymbolPage::UpdateFromObject();
    if (m_pPicker)
    {
        m_pPicker->Rebuild(GetDocObj(), GetPickerKind(), GetPickerItemSize(), false);
        m_pPicker->SetSelection(nullptr, false);
        if (GetStream() && !GetStream()->GetMediaName().isEmpty())
        {
            m_pPicker->SelectByName(GetStream()->GetMediaName());
        }
    }
}

void CMediaStreamPage::DoDataExchange(bool bSave)
{
    CSymbolPage::DoDataExchange(bSave);
    if (bSave || !m_pMediaText)
    {
        return;
    }
    CMediaStreamObj* pStream = GetStream();
    m_pMediaText->setText(DescribeStream());
    const bool bLocked = !CanEdit() || !pStream || !GetPageLinkName().isEmpty() ||
                         (pStream && (!pStream->GetMediaName().isEmpty() || pStream->ArePropertiesLocked()));
    EnableChild(m_pImport, !bLocked);
    EnableChild(m_pReload, !bLocked);
    EnableChild(m_pDetails,
                CanEdit() && pStream && pStream->GetMediaHandle() && !pStream->ArePropertiesLocked());
    ShowAddToLibraryTip();
    LockControls();
}

void CMediaStreamPage::OnPickerCommand()
{
    CMediaStreamObj* pStream = GetStream();
    CBrivoObj* pItem = PickedItem();
    CDocObj* pDoc = GetDocObj();
    if (!pStream || !pItem || !pDoc || !pStream->GetMediaCore())
    {
        return;
    }
    if (!pStream->GetMediaName().isEmpty())
    {
        SetLink(true);
        return;
    }
    // Not linked: the object takes the picked item's media and its settings as its own.
    auto* pContent = DynamicDowncast<CMediaContentObj>(pItem);
    const MediaHandle hItem = pContent ? pContent->GetMediaHandle() : MediaHandle();
    if (!hItem)
    {
        return;
    }
    OnMediaChanged(pStream);
    {
        CDocUpdateScope scope(pDoc);
        pDoc->AnnounceChange(
            LoadResString(IDS_UNDO_CHANGE_FILL).arg(pStream->GetInstanceName(), pItem->GetName()), false, 0);
        pStream->GetMediaCore()->CopyFrom(hItem.Get());
        pStream->InvalidateCaches();
        pStream->Invalidate();
    }
    LoadFromObject();
    // The pick stays: applying the page links every selected object of its kind to the item.
    m_pPicker->SetSelection(pItem, false);
    ShowAddToLibraryTip();
}

void CMediaStreamPage::ShowAddToLibraryTip()
{
    const CMediaStreamObj* pStream = GetStream();
    m_pAddToLibrary->setToolTip(LoadResString((pStream && !pStream->GetMediaName().isEmpty()) || PickedItem()
                                                  ? IDS_SHAPE_MODIFY_LINK_TIP
                                                  : IDS_SHAPE_ADD_FILL_TIP));
}

bool CMediaStreamPage::IsModified() const
{
    if (CSymbolPage::IsModified() || IsStreamModified())
    {
        return true;
    }
    CBrivoObj* pItem = PickedItem();
    return pItem && GetStream() &&
           pItem->GetName().compare(GetStream()->GetMediaName(), Qt::CaseInsensitive) != 0;
}

bool CMediaStreamPage::Apply(bool bUndo)
{
    if (!CSymbolPage::Apply(bUndo))
    {
        return false;
    }
    CBrivoObj* pObject = GetObject();
    if (!pObject || !GetStream() || !IsModified())
    {
        return true;
    }
    std::vector<CBrivoObj*> aSelected;
    CollectSelection(pObject, aSelected);
    const QString strName = PickedItem() ? PickedItem()->GetName() : QString();
    CDocUpdateScope scope(GetDocObj());
    // The other selected objects of the page's kind first, the page's own last.
    std::erase(aSelected, GetStream());
    aSelected.push_back(GetStream());
    for (CBrivoObj* p : aSelected)
    {
        auto* pStream = IsValidTarget(p) ? DynamicDowncast<CMediaStreamObj>(p) : nullptr;
        if (pStream && !pStream->ArePropertiesLocked())
        {
            pStream->Invalidate();
            pStream->SetMediaName(strName);
            ApplyToStream(pStream);
            pStream->Invalidate();
        }
    }
    return true;
}

void CMediaStreamPage::EditMediaDetails()
{
    CMediaStreamObj* pStream = GetStream();
    CBrivoObj* pObject = GetObject();
    if (!pStream || !pStream->GetMediaHandle())
    {
        return;
    }
    if (!pStream->GetMediaName().isEmpty())
    {
        // A linked object shows its library item's details.
        EditMediaProperties({pStream->GetMediaHandle()}, GetDocObj(), this);
        LoadFromObject();
        return;
    }
    // The media of every selected sound, each once, the page's own first.
    std::vector<CBrivoObj*> aSelected;
    if (pObject)
    {
        CollectSelection(pObject, aSelected);
    }
    std::vector<MediaHandle> aMedia{pStream->GetMediaHandle()};
    for (CBrivoObj* p : aSelected)
    {
        auto* pOther = IsValidTarget(p) ? DynamicDowncast<CMediaStreamObj>(p) : nullptr;
        const MediaHandle h = pOther ? pOther->GetMediaHandle() : MediaHandle();
        if (h && std::find(aMedia.begin(), aMedia.end(), h) == aMedia.end())
        {
            aMedia.push_back(h);
        }
    }
    const CMediaObj* pSource = aMedia.front()->GetMediaObj();
    if (EditMediaProperties(aMedia, GetDocObj(), this,
                            LoadResString(IDS_UNDO_MEDIA_PROPERTIES) +
                                (pSource ? pSource->GetFilePath() : QString())))
    {
        OnMediaChanged(pStream);
    }
    LoadFromObject();
}

void CMediaStreamPage::SetLink(bool bLink)
{
    CDocObj* pDoc = GetDocObj();
    CMediaStreamObj* pStream = GetStream();
    CBrivoObj* pItem = PickedItem();
    if (!pDoc || !pStream || !pItem)
    {
        return;
    }
    {
        CDocUpdateScope scope(pDoc);
        pDoc->AnnounceChange(
            LoadResString(IDS_UNDO_LINK_SOUND).arg(pStream->GetInstanceName(), pItem->GetName()), false, 0);
        pStream->Invalidate();
        pStream->SetMediaName(bLink ? pItem->GetName() : QString());
    }
    LoadFromObject();
}

void CMediaStreamPage::FillPickerMenu(QMenu& menu) const
{
    const CMediaStreamObj* pStream = GetStream();
    FillLibraryItemMenu(menu, true, pStream && pStream->GetMediaName().isEmpty(), true);
}

bool CMediaStreamPage::RunPickerCommand(int nId)
{
    QMenu menu;
    FillPickerMenu(menu);
    return RunLibraryItemCommand(menu, nId);
}

void CMediaStreamPage::AddToLibrary()
{
    CDocObj* pDoc = GetDocObj();
    CMediaStreamObj* pStream = GetStream();
    const MediaHandle hMedia = pStream ? pStream->GetMediaHandle() : MediaHandle();
    if (!pDoc || !hMedia)
    {
        return;
    }
    if (!pStream->GetMediaName().isEmpty())
    {
        BzMessageBox(LoadResString(IDS_SHAPE_ALREADY_INSTANCE), MB_OK);
        return;
    }
    CAddToLibraryDlg dlg(pDoc, this, true, true, false);
    dlg.SetMode(1);
    if (const CMediaObj* pSource = hMedia->GetMediaObj())
    {
        dlg.SetName(QFileInfo(pSource->GetFilePath()).fileName());
    }
    if (dlg.RunModal() != QDialog::Accepted || dlg.GetName().isEmpty())
    {
        return;
    }
    const QString strName = dlg.GetName();
    {
        CDocUpdateScope scope(pDoc);
        pDoc->AnnounceChange(LoadResString(IDS_UNDO_ADD_FILL).arg(strName), false, 0);
        const CMediaContentObj* pItem = AddMediaCopyToLibrary(*pDoc, hMedia, strName, false);
        if (pItem && dlg.GetMode() == 0)
        {
            pStream->Invalidate();
            pStream->SetMediaName(pItem->GetName());
        }
    }
    LoadFromObject();
}

QString CMediaStreamPage::AskImportFile()
{
    // The prompt starts at the current file; the folder chosen is remembered for the page's kind.
    const CMediaCore* pCore = GetStream() ? GetStream()->GetMediaCore() : nullptr;
    const QString strStart = pCore && pCore->GetMediaObj() ? pCore->GetMediaObj()->GetFilePath() : QString();
    CFileDialogEx dlg(true, QString(), strStart, GetImportFilter(strStart), this);
    dlg.SetStateId(GetImportStateId());
    dlg.SetTitle(LoadResString(IDS_SOUND_IMPORT_TITLE));
    return dlg.DoModal() == QDialog::Accepted ? dlg.GetPathName() : QString();
}

bool CMediaStreamPage::ImportFile(const QString& strPath, bool bReload)
{
    CDocObj* pDoc = GetDocObj();
    CMediaStreamObj* pStream = GetStream();
    if (!pDoc || !pStream)
    {
        return false;
    }
    SMediaImport result = libraryedit::ReadMediaFile(strPath);
    if (!result)
    {
        return false;
    }
    {
        CDocUpdateScope scope(pDoc);
        pDoc->AnnounceChange(LoadResString(bReload ? IDS_UNDO_RELOAD : IDS_UNDO_IMPORT) + strPath, false, 0);
        pStream->EnsureMediaCore(pDoc);
        result.pMedia->SetFilePath(strPath);
        pStream->GetMediaCore()->SetMediaObj(result.pMedia.release());
        pStream->InvalidateCaches();
        OnMediaChanged(pStream);
        pStream->Invalidate();
    }
    LoadFromObject();
    return true;
}

bool CMediaStreamPage::ReloadFromFile()
{
    const CMediaCore* pCore = GetStream() ? GetStream()->GetMediaCore() : nullptr;
    const QString strPath = pCore && pCore->GetMediaObj() ? pCore->GetMediaObj()->GetFilePath() : QString();
    if (strPath.isEmpty())
    {
        BzMessageBox(LoadResString(IDS_SOUND_NO_SOURCE), MB_OK | MB_ICONINFORMATION);
        return false;
    }
    return ImportFile(strPath, true);
}

void CMediaStreamPage::CollectControlsByKey(std::vector<QWidget*>& a, const QString& strKey) const
{
    CSymbolPage::CollectControlsByKey(a, strKey);
    const struct
    {
        const char* pszKey;
        QWidget* pControl;
    } aKeys[] = {
        {"Properties", m_pDetails},
        {"Import", m_pImport},
        {"Reload", m_pReload},
        {"CLibraryPicker", m_pPicker},
        {"FillAddToLibrary", m_pAddToLibrary},
        {"MediaInfoEdit", m_pMediaText},
    };
    const bool bAll = strKey.compare(QLatin1String("all"), Qt::CaseInsensitive) == 0;
    for (const auto& k : aKeys)
    {
        if (k.pControl && (bAll || strKey.compare(QLatin1String(k.pszKey), Qt::CaseInsensitive) == 0))
        {
            a.push_back(k.pControl);
        }
    }
}
