// Component refresh, change announcements and the log of edit operations.
#include "BrivoObj.h"
#include "model/ModelServices.h"
#include "model/MovieDocument.h"

void CBrivoObj::ApplyComponentBody(CKVScope&)
{
    if (IsText())
    {
        return;
    }
    // A copy of the children: children added by a child's apply are not visited in this pass.
    std::vector<CBrivoObj*> aChildren;
    for (POSITION p = GetChildren().GetHeadPosition(); p;)
    {
        aChildren.push_back(GetChildren().GetNext(p));
    }
    for (CBrivoObj* pChild : aChildren)
    {
        pChild->ApplyChangedParameters();
    }
}

void CBrivoObj::RefreshComponent()
{
    if ((IsDocObj() && AreWizardScriptsIgnored()) || m_bDeletingContents)
    {
        return;
    }
    CMovieDocument* pDoc = GetDocObj();
    const bool bSaved = pDoc ? pDoc->IsRefreshing() : false;
    if (pDoc)
    {
        pDoc->SetRefreshing(true);
    }
    struct SRestore
    {
        CMovieDocument* pDoc;
        bool bSaved;
        ~SRestore()
        {
            if (pDoc)
            {
                pDoc->SetRefreshing(bSaved);
            }
        }
    } restore{pDoc, bSaved};
    ApplyChangedParameters();
    RunUpdateEvent();
}

void CBrivoObj::WriteLogDocument(const QString& strText, int nValue1, int nValue2)
{
    CBrivoObj* pLogged = FindSymbolAncestor();
    if (!pLogged)
    {
        pLogged = this;
    }
    if (CMovieDocument* pDoc = pLogged->GetDocObj())
    {
        pDoc->LogOperation(0, strText, pLogged, nValue1, nValue2);
    }
}

void CBrivoObj::AnnounceChange(const QString& strDescription, bool bForce, int nKind)
{
    CMovieDocument* pDoc = GetDocObj();
    if (!pDoc)
    {
        return;
    }
    pDoc->AnnounceObjectChange(false, strDescription, this, bForce, nKind);
}
