// Photographs docked panels on a small sample movie, for looking them over under a virtual display:
//   panelgallery OUT_FOLDER
// writes OUT_FOLDER/panel-shape-solid.png, panel-shape-gradient.png, panel-shape-image.png,
// panel-sound.png, panel-guides.png, panel-parameters.png, panel-tools.png, panel-tools-compact.png and the
// shape dialogs panel-break-pieces.png, panel-custom-stroke.png, panel-smoothing.png, panel-effect-type.png
// and panel-motion-path.png, the Wizard panel panel-wizard.png and the Import Video dialog as media details
// of the sound (panel-media-details.png) and importing a video (panel-import-video.png), the Effects panel
// (panel-effects.png) and the Components panel (panel-components.png).
#include <cstdio>
#include <functional>

#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QPixmap>

#include "app/BrivoDoc.h"
#include "authoring/components/ui/ProjectWizardPage.h"
#include "authoring/runtime/KVObjectBase.h"
#include "authoring/runtime/KVValue.h"
#include "document/DocObj.h"
#include "media/MediaObj.h"
#include "media/MediaStreamObj.h"
#include "model/ComponentDefinition.h"
#include "model/DocUpdateScope.h"
#include "model/MediaCore.h"
#include "model/symbol/SymbolObj.h"
#include "model/timeline/SceneObj.h"
#include "panels/dialogs/ui/BreakShapeDlg.h"
#include "panels/dialogs/ui/CustomLineDlg.h"
#include "panels/dialogs/ui/EffectPromptDlgs.h"
#include "panels/dialogs/ui/InsertVideoDlg.h"
#include "panels/object/ui/ObjectPage.h"
#include "panels/object/ui/PropListPage.h"
#include "panels/object/ui/ShapePage.h"
#include "panels/placement/ui/GuidePage.h"
#include "panels/tools/ui/LayoutPage.h"
#include "panels/trees/ui/ComponentsPage.h"
#include "panels/trees/ui/EffectsBrowserPage.h"
#include "stage/ui/SmoothDlg.h"
#include "ui/framework/app/ShellUtils.h"
#include "ui/framework/dialogs/ControlId.h"

namespace
{
bool Save(QWidget* pWidget, const QDir& out, const char* pszName)
{
    pWidget->show();
    for (int i = 0; i < 5; ++i)
    {
        QApplication::processEvents();
    }
    const QString strFile = out.filePath(QStringLiteral("panel-%1.png").arg(QLatin1String(pszName)));
    if (!pWidget->grab().save(strFile))
    {
        std::fprintf(stderr, "panelgallery: cannot write %s\n", qPrintable(strFile));
        return false;
    }
    std::printf("%s\n", qPrintable(strFile));
    return true;
}

void Select(CDocObj* pDoc, CSceneObj* pScene, CBrivoObj* pObject)
{
    CDocUpdateScope scope(pDoc);
    pScene->DeselectAll(false);
    pScene->AddToSelection(pObject, false);
}
} // namespace

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    const QStringList args = app.arguments().mid(1);
    if (args.isEmpty())
    {
        std::fprintf(stderr, "usage: panelgallery OUT_FOLDER\n");
        return 2;
    }
    const QDir out(args[0]);
    QDir().mkpath(out.path());
    CBrivoDoc doc;
    CDocObj* pDoc = doc.GetDocObj();
    pDoc->InitNewMovie();
    auto* pScene = DynamicDowncast<CSceneObj>(pDoc->ResetScenes());
    CXGetDocument::SetActiveDocumentSource([&doc] { return &doc; });
    CSymbolObj* pShape = pScene->AddRectangleShape(400, 400, 2400, 1600, false, false);
    pShape->SetNameRaw(QStringLiteral("box"));
    CComponentDefinition& def = pShape->EditComponentDefinition();
    def.AddParameter(QStringLiteral("speed"), QStringLiteral("Speed"), QString(), ptInt, 0, QString(), true);
    def.AddParameter(QStringLiteral("look"), QStringLiteral("Look"), QString(), ptGroup, 0, QString(), true);
    def.AddParameter(QStringLiteral("title"), QStringLiteral("Title"), QString(), ptString, 0, QString(),
                     true);
    def.AddParameter(QStringLiteral("loop"), QStringLiteral("Loop"), QString(), ptBoolean, 0, QString(),
                     true);
    def.m_aParameterRowStates[1] = true; // the group open
    pShape->OnComponentDefinitionEdited();
    pShape->GetComponentScope().Get()->SetProperty(QStringLiteral("speed"), CKVValue(12), false);
    pShape->GetComponentScope().Get()->SetProperty(QStringLiteral("title"), CKVValue(u"Hello"), false);
    pShape->GetComponentScope().Get()->SetProperty(QStringLiteral("loop"), CKVValue(true), false);

    CObjectPage objectPanel;
    objectPanel.InitPanel();
    objectPanel.setFloating(true);
    objectPanel.resize(320, 520);
    objectPanel.show();
    Select(pDoc, pScene, pShape);
    bool bOk = Save(&objectPanel, out, "shape-solid");
    for (const auto& step : {std::make_pair(int(CShapePage::FILL_GRADIENT), "shape-gradient"),
                             std::make_pair(int(CShapePage::FILL_IMAGE), "shape-image")})
    {
        if (auto* pPage = dynamic_cast<CShapePage*>(objectPanel.GetCurrentPage()))
        {
            auto* pCombo = dynamic_cast<QComboBox*>(FindControl(pPage, IDC_SHAPE_FILL_STYLE));
            pPage->OnFillStyleChosen(pCombo->findData(step.first));
        }
        bOk = Save(&objectPanel, out, step.second) && bOk;
    }

    auto* pSound = new CAudioObj;
    pScene->AddChildTail(pSound);
    pSound->SetNameRaw(QStringLiteral("beep"));
    auto* pCore = new CMediaCore;
    auto* pSource = new CMediaObj;
    const std::vector<int16_t> aSamples(22050, 0);
    pSource->SetPcmData(aSamples.data(), int(aSamples.size()), 22050, 1);
    pSource->SetFilePath(QStringLiteral("/home/user/sounds/beep.wav"));
    pCore->SetMediaObj(pSource);
    pSound->AttachMediaCore(pCore);
    Select(pDoc, pScene, pSound);
    objectPanel.UpdateFromSelection();
    bOk = Save(&objectPanel, out, "sound") && bOk;

    {
        CInsertVideoDlg details(nullptr, CInsertVideoDlg::MODE_DETAILS, false);
        MediaHandle hCopy(new CMediaCore);
        hCopy->CopyFrom(pCore);
        details.AddMediaCharacter(pSound->GetMediaHandle(), hCopy);
        details.Prepare();
        bOk = Save(&details, out, "media-details") && bOk;
        auto* pVideo = new CMediaObj;
        pVideo->m_aRawSource.assign(320 * 240 * 4, 0);
        pVideo->m_nRawWidth = 320;
        pVideo->m_nRawHeight = 240;
        pVideo->m_nRawBitsPerPixel = 32;
        pVideo->m_bRawHasAudio = true;
        pVideo->m_nRawSampleRate = 22050;
        pVideo->m_nRawChannels = 2;
        pVideo->m_nRawBytesPerSample = 2;
        pVideo->m_dFrameRate = 25;
        pVideo->m_dVideoDuration = 12.5;
        pVideo->SetFilePath(QStringLiteral("/home/user/videos/holiday.avi"));
        MediaHandle hVideo(new CMediaCore);
        hVideo->SetMediaObj(pVideo);
        hVideo->m_nStreams = 3;
        CInsertVideoDlg import(nullptr, CInsertVideoDlg::MODE_IMPORT, false);
        import.AddMediaCharacter(hVideo, hVideo);
        import.Prepare();
        bOk = Save(&import, out, "import-video") && bOk;
    }

    // A project movie: its wizard asks for a title and a speed, and has Save and Preview scripts.
    doc.SetTitle(QStringLiteral("Holiday album"));
    CComponentDefinition& wizard = pDoc->EditComponentDefinition();
    wizard.AddParameter(QStringLiteral("title"), QStringLiteral("Album title"), QString(), ptString, 0,
                        QString(), true);
    wizard.AddParameter(QStringLiteral("delay"), QStringLiteral("Seconds per picture"), QString(), ptInt, 0,
                        QString(), true);
    wizard.AddParameter(QStringLiteral("loop"), QStringLiteral("Loop"), QString(), ptBoolean, 0, QString(),
                        true);
    pDoc->OnComponentDefinitionEdited();
    pDoc->GetComponentScope().Get()->SetProperty(QStringLiteral("title"), CKVValue(u"Summer 2026"), false);
    pDoc->GetComponentScope().Get()->SetProperty(QStringLiteral("delay"), CKVValue(4), false);
    pDoc->SetEventScript(ceButton1, QStringLiteral("trace('save');"));
    pDoc->SetEventScript(ceButton4, QStringLiteral("trace('preview');"));
    CXGetDocument::SetOpenDocumentsSource([&doc] { return std::vector<CBrivoDoc*>{&doc}; });
    CProjectWizardPage wizardPanel;
    wizardPanel.InitPanel();
    wizardPanel.setFloating(true);
    wizardPanel.resize(420, 360);
    wizardPanel.show();
    wizardPanel.UpdateFromSelection();
    bOk = Save(&wizardPanel, out, "wizard") && bOk;
    CXGetDocument::SetOpenDocumentsSource(nullptr);

    CGuidePage guides;
    guides.InitPanel();
    guides.setFloating(true);
    guides.resize(260, 330);
    guides.UpdateFromSelection();
    bOk = Save(&guides, out, "guides") && bOk;

    CPropListPage parameters;
    parameters.InitPanel();
    parameters.setFloating(true);
    parameters.resize(260, 220);
    parameters.UpdateFromSelection();
    bOk = Save(&parameters, out, "parameters") && bOk;

    CLayoutPage tools;
    tools.InitPanel();
    tools.setFloating(true);
    tools.resize(90, 520);
    tools.UpdateFromSelection();
    bOk = Save(&tools, out, "tools") && bOk;
    tools.SetCompactLayout(true);
    tools.resize(420, 40);
    bOk = Save(&tools, out, "tools-compact") && bOk;

    SPieceSettings pieces;
    pieces.nOrder = CBreakShapeDlg::kRandomOrder;
    CBreakShapeDlg breakDlg(pieces);
    breakDlg.OnInitDialog();
    bOk = Save(&breakDlg, out, "break-pieces") && bOk;
    CCustomLineDlg customLine;
    customLine.SetDashArray({6, 2, 1, 2});
    bOk = Save(&customLine, out, "custom-stroke") && bOk;
    CSmoothDlg smooth(50, {}, {});
    bOk = Save(&smooth, out, "smoothing") && bOk;
    CPromptForEffectTypeDlg effectType;
    bOk = Save(&effectType, out, "effect-type") && bOk;
    CAddMotionPathDlg motionPath;
    bOk = Save(&motionPath, out, "motion-path") && bOk;

    // The Effects panel with the box selected and a folder open, and the Components panel.
    Select(pDoc, pScene, pShape);
    CEffectsBrowserPage effects;
    effects.InitPanel();
    effects.setFloating(true);
    effects.resize(240, 420);
    effects.show();
    effects.UpdateFromSelection();
    for (CXTree::Item p = effects.GetTree()->GetNextItem(nullptr); p; p = effects.GetTree()->GetNextItem(p))
    {
        if (CEffectsTree::IsFolder(p))
        {
            p->setExpanded(true);
            break;
        }
    }
    bOk = Save(&effects, out, "effects") && bOk;
    CComponentsPage components;
    components.InitPanel();
    components.setFloating(true);
    components.resize(240, 420);
    bOk = Save(&components, out, "components") && bOk;
    CXGetDocument::SetActiveDocumentSource(nullptr);
    return bOk ? 0 : 1;
}
