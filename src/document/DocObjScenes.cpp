// New movies and their scenes.
#include <QImage>
#include <QPainter>

#include "DocObj.h"
#include "document/StringIds.h"
#include "foundation/StringTable.h"
#include "foundation/TextUtil.h"
#include "images/BitsCore.h"
#include "model/ContentList.h"
#include "model/timeline/SceneObj.h"
#include "model/timeline/SymbolEditor.h"

namespace
{

// The picture that stands for a missing image or video until the user picks one: a grey tile with
// a dark frame and a cross, drawn here because the program carries no bitmap resources.
QImage MakePlaceholderPicture()
{
    QImage image(32, 32, QImage::Format_ARGB32);
    image.fill(QColor(0xC0, 0xC0, 0xC0));
    QPainter painter(&image);
    painter.setPen(QColor(0x40, 0x40, 0x40));
    painter.drawRect(0, 0, 31, 31);
    painter.drawLine(0, 0, 31, 31);
    painter.drawLine(0, 31, 31, 0);
    return image;
}
} // namespace

void CDocObj::InitNewMovie()
{
    SetDefaults(true, true);
    if (m_pContentList)
    {
        m_pContentList->DeleteAllChildren();
    }
    EnsureContentList();
    CreatePlaceholderResources();
    // The symbol editor lives in the direct-editing list, so it is never counted among the scenes.
    m_bDirectEditing = true;
    // A movie set up again drops the symbol editor of its previous set-up, quietly: the new movie
    // is not modified.
    m_directEditSelection.RemoveAll();
    DestroyChildren();
    auto* pEditor = new CSymbolEditor(this);
    AddChildTail(pEditor);
    SelectOnlyChild(pEditor);
    m_bDirectEditing = false;
    DropCachedMediaOf(nullptr, -1);
}

void CDocObj::EnsureContentList()
{
    if (!m_pContentList)
    {
        m_pContentList = new CContentList(this);
    }
    m_pContentList->SetNameRaw(QStringLiteral("Content"));
}

void CDocObj::CreatePlaceholderResources()
{
    CBitsJPEG bits(this);
    bits.SetImage(MakePlaceholderPicture());
    // Storing a new handle releases the one of a previous set-up.
    m_pPlaceholderPixels = std::make_shared<const QImage>(bits.GetImage());
    m_pPlaceholderMedia = std::make_shared<const QImage>(bits.GetImage());
}

QString CDocObj::GetNextSceneName() const
{
    const int n = CBrivoObj::GetChildren().GetCount() + 1;
    return MakeValidSceneName(FormatResString(IDS_SCENE_NAME_FORMAT, {QString::number(n)}));
}

CBrivoObj* CDocObj::ResetScenes()
{
    if (CBrivoObj::GetChildren().GetCount() > 0)
    {
        DeleteAllChildren();
    }
    auto* pScene = new CSceneObj(this);
    pScene->SetName(GetNextSceneName());
    AddChildTail(pScene);
    SelectOnlyChild(pScene);
    return pScene;
}

CBrivoObj* CDocObj::AddNewScene()
{
    const QString strName = GetNextSceneName();
    auto* pScene = new CSceneObj(this);
    pScene->SetName(strName);
    AddChildTail(pScene);
    SelectWithModifiers(pScene, false, false, false);
    return pScene;
}
