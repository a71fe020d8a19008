#include "panels/object/ui/SoundPage.h"

#include <algorithm>

#include <QFileDialog>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QLabel>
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
#include "panels/library/ui/LibraryNameDialogs.h"
#include "panels/object/StringIds.h"
#include "ui/framework/colour/ColorButton.h"
#include "ui/framework/controls/LibraryPicker.h"
#include "ui/framework/dialogs/ControlId.h"

CSoundPage::CSoundPage()
    : CSymbolPage(IDD_SOUND_PAGE)
{
}

bool CSoundPage::IsValidTarget(const CBrivoObj* pObject) const
{
    return pObject && pObject->IsAudio();
}

CAudioObj* CSoundPage::GetSound() const
{
    return DynamicDowncast<CAudioObj>(GetEditedSymbol());
}

CBrivoObj* CSoundPage::PickedItem() const
{
    return m_pPicker ? m_pPicker->GetSelectedItem() : nullptr;
}

QString CSoundPage::DescribeMedia(const CAudioObj* pSound)
{
    const CMediaCore* pCore = pSound ? pSound->GetMediaCore() : nullptr;
    if (!pCore)
    {
        return QString();
    }
    QString str = pSound->GetMediaName();
    const CMediaObj* pMedia = pCore->GetMediaObj();
    if (str.isEmpty() && pMedia)
    {
        str = QFileInfo(pMedia->GetFilePath()).fileName();
    }
    if (pCore->HasAudio())
    {
        str += QStringLiteral("\r\n") + LoadResString(IDS_SOUND_DESCRIPTION)
                                            .arg(pCore->GetSampleRate(false))
                                            .arg(pCore->GetChannels(false))
                                            .arg(pCore->GetAudioDuration(), 0, 'f', 2);
    }
    return str;
}

void CSoundPage::BuildPage(QVBoxLayout* pBody)
{
    m_pMediaText = new QLabel(this);
    SetControlId(m_pMediaText, IDC_SOUND_MEDIA_TEXT);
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
    m_pDetails = button(IDC_SOUND_DETAILS, IDS_SOUND_DETAILS, 0);
    m_pImport = button(IDC_SOUND_IMPORT, IDS_SOUND_IMPORT, IDS_SOUND_IMPORT_TIP);
    m_pReload = button(IDC_SOUND_RELOAD, IDS_SOUND_RELOAD, IDS_SOUND_RELOAD_TIP);
    m_pAddToLibrary = button(IDC_SOUND_ADD_TO_LIBRARY, IDS_SHAPE_ADD_FILL, 0);
    connect(m_pDetails, &QToolButton::clicked, this, [this] { EditMediaDetails(); });
    connect(m_pImport, &QToolButton::clicked, this,
            [this]
            {
                const CMediaCore* pCore = GetSound() ? GetSound()->GetMediaCore() : nullptr;
                const QString strStart =
                    pCore && pCore->GetMediaObj() ? pCore->GetMediaObj()->GetFilePath() : QString();
                const QString strPath = QFileDialog::getOpenFileName(
                    this, LoadResString(IDS_SOUND_IMPORT_TITLE), strStart, LoadResString(IDS_SOUND_FILTER));
                if (!strPath.isEmpty())
                {
                    ImportFile(strPath, false);
                }
            });
    connect(m_pReload, &QToolButton::clicked, this, [this] { ReloadFromFile(); });
    connect(m_pAddToLibrary, &QToolButton::clicked, this,
            [this]
            {
                if (GetSound() && !GetSound()->GetMediaName().isEmpty())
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
    SetControlId(m_pPicker, IDC_SOUND_PICKER);
    m_pPicker->setMinimumHeight(60);
    CApplyTriggers::SetOwnHandler(m_pPicker);
    connect(m_pPicker, &CLibraryPicker::Command, this,
            [this](int, int)
            {
                if (GetSound() && !GetSound()->GetMediaName().isEmpty() && PickedItem())
                {
                    SetLink(true);
                }
            });
    pBody->addWidget(m_pPicker, 1);
}

void CSoundPage::UpdateFromObject()
{
    CSymbolPage::UpdateFromObject();
    if (m_pPicker)
    {
        m_pPicker->Rebuild(GetDocObj(), CLibraryPicker::KIND_SOUND, QSize(16, 16), false);
        m_pPicker->SetSelection(nullptr, false);
        if (GetSound() && !GetSound()->GetMediaName().isEmpty())
        {
            m_pPicker->SelectByName(GetSound()->GetMediaName());
        }
    }
}

void CSoundPage::DoDataExchange(bool bSave)
{
    CSymbolPage::DoDataExchange(bSave);
    if (bSave || !m_pMediaText)
    {
        return;
    }
    CAudioObj* pSound = GetSound();
    m_pMediaText->setText(DescribeMedia(pSound));
    const bool bLocked = !CanEdit() || !pSound || !GetPageLinkName().isEmpty() ||
                         (pSound && (!pSound->GetMediaName().isEmpty() || pSound->ArePropertiesLocked()));
    EnableChild(m_pImport, !bLocked);
    EnableChild(m_pReload, !bLocked);
    EnableChild(m_pDetails,
                CanEdit() && pSound && pSound->GetMediaHandle() && !pSound->ArePropertiesLocked());
    m_pAddToLibrary->setToolTip(LoadResString((pSound && !pSound->GetMediaName().isEmpty()) || PickedItem()
                                                  ? IDS_SHAPE_MODIFY_LINK_TIP
                                                  : IDS_SHAPE_ADD_FILL_TIP));
    LockControls();
}

bool CSoundPage::IsModified() const
{
    if (CSymbolPage::IsModified())
    {
        return true;
    }
    CBrivoObj* pItem = PickedItem();
    return pItem && GetSound() &&
           pItem->GetName().compare(GetSound()->GetMediaName(), Qt::CaseInsensitive) != 0;
}

bool CSoundPage::Apply(bool bUndo)
{
    if (!CSymbolPage::Apply(bUndo))
    {
        return false;
    }
    CBrivoObj* pObject = GetObject();
    if (!pObject || !GetSound() || !IsModified())
    {
        return true;
    }
    std::vector<CBrivoObj*> aSelected;
    CollectSelection(pObject, aSelected);
    const QString strName = PickedItem() ? PickedItem()->GetName() : QString();
    CDocUpdateScope scope(GetDocObj());
    // The other selected sounds first, the page's own last.
    std::erase(aSelected, GetSound());
    aSelected.push_back(GetSound());
    for (CBrivoObj* p : aSelected)
    {
        auto* pSound = DynamicDowncast<CAudioObj>(p);
        if (pSound && !pSound->ArePropertiesLocked())
        {
            pSound->Invalidate();
            pSound->SetMediaName(strName);
        }
    }
    return true;
}

void CSoundPage::EditMediaDetails()
{
    CAudioObj* pSound = GetSound();
    CBrivoObj* pObject = GetObject();
    if (!pSound || !pSound->GetMediaHandle())
    {
        return;
    }
    if (!pSound->GetMediaName().isEmpty())
    {
        // A linked sound shows its library item's details.
        EditMediaProperties({pSound->GetMediaHandle()}, GetDocObj(), this);
        LoadFromObject();
        return;
    }
    // The media of every selected sound, each once, the page's own first.
    std::vector<CBrivoObj*> aSelected;
    if (pObject)
    {
        CollectSelection(pObject, aSelected);
    }
    std::vector<MediaHandle> aMedia{pSound->GetMediaHandle()};
    for (CBrivoObj* p : aSelected)
    {
        auto* pOther = DynamicDowncast<CAudioObj>(p);
        const MediaHandle h = pOther ? pOther->GetMediaHandle() : MediaHandle();
        if (h && std::find(aMedia.begin(), aMedia.end(), h) == aMedia.end())
        {
            aMedia.push_back(h);
        }
    }
    const CMediaObj* pSource = aMedia.front()->GetMediaObj();
    EditMediaProperties(aMedia, GetDocObj(), this,
                        LoadResString(IDS_UNDO_MEDIA_PROPERTIES) +
                            (pSource ? pSource->GetFilePath() : QString()));
    LoadFromObject();
}

void CSoundPage::SetLink(bool bLink)
{
    CDocObj* pDoc = GetDocObj();
    CAudioObj* pSound = GetSound();
    CBrivoObj* pItem = PickedItem();
    if (!pDoc || !pSound || !pItem)
    {
        return;
    }
    {
        CDocUpdateScope scope(pDoc);
        pDoc->AnnounceChange(
            LoadResString(IDS_UNDO_LINK_SOUND).arg(pSound->GetInstanceName(), pItem->GetName()), false, 0);
        pSound->Invalidate();
        pSound->SetMediaName(bLink ? pItem->GetName() : QString());
    }
    LoadFromObject();
}

void CSoundPage::AddToLibrary()
{
    CDocObj* pDoc = GetDocObj();
    CAudioObj* pSound = GetSound();
    const MediaHandle hMedia = pSound ? pSound->GetMediaHandle() : MediaHandle();
    if (!pDoc || !hMedia)
    {
        return;
    }
    if (!pSound->GetMediaName().isEmpty())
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
            pSound->Invalidate();
            pSound->SetMediaName(pItem->GetName());
        }
    }
    LoadFromObject();
}

bool CSoundPage::ImportFile(const QString& strPath, bool bReload)
{
    CDocObj* pDoc = GetDocObj();
    CAudioObj* pSound = GetSound();
    if (!pDoc || !pSound)
    {
        return false;
    }
    SMediaImport result = ImportMediaFile(strPath);
    if (!result)
    {
        BzMessageBox(
            LoadResString(IDS_SOUND_ERROR_READING).arg(QFileInfo(strPath).fileName(), result.ErrorText()),
            MB_OK | MB_ICONERROR);
        return false;
    }
    {
        CDocUpdateScope scope(pDoc);
        pDoc->AnnounceChange(LoadResString(bReload ? IDS_UNDO_RELOAD : IDS_UNDO_IMPORT) + strPath, false, 0);
        pSound->EnsureMediaCore(pDoc);
        result.pMedia->SetFilePath(strPath);
        pSound->GetMediaCore()->SetMediaObj(result.pMedia.release());
        pSound->InvalidateCaches();
        pSound->Invalidate();
    }
    LoadFromObject();
    return true;
}

bool CSoundPage::ReloadFromFile()
{
    const CMediaCore* pCore = GetSound() ? GetSound()->GetMediaCore() : nullptr;
    const QString strPath = pCore && pCore->GetMediaObj() ? pCore->GetMediaObj()->GetFilePath() : QString();
    if (strPath.isEmpty())
    {
        BzMessageBox(LoadResString(IDS_SOUND_NO_SOURCE), MB_OK | MB_ICONINFORMATION);
        return false;
    }
    return ImportFile(strPath, true);
}

void CSoundPage::CollectControlsByKey(std::vector<QWidget*>& a, const QString& strKey) const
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
