#pragma once

#include <memory>

#include <QMimeData>

#include "app/EditClipboard.h"
#include "document/DocObj.h"
#include "document/DocumentServices.h"

// A clipboard in memory in place of the system's: the copy commands write into it and the paste
// commands read from it, for as long as it lives.
class CMemoryClipboard : public IDocumentClipboard
{
public:
    CMemoryClipboard()
    {
        m_pPrevious = SetDocumentClipboard(this);
        SetEditClipboardSource([this] { return m_pData.get(); });
    }
    ~CMemoryClipboard() override
    {
        SetDocumentClipboard(m_pPrevious);
        SetEditClipboardSource(nullptr);
    }
    CMemoryClipboard(const CMemoryClipboard&) = delete;
    CMemoryClipboard& operator=(const CMemoryClipboard&) = delete;

    void CopySelection(CDocObj* pDoc) override
    {
        if (QMimeData* p = pDoc->CreateSelectionMimeData())
        {
            m_pData.reset(p);
        }
    }

    std::unique_ptr<QMimeData> m_pData;

private:
    IDocumentClipboard* m_pPrevious = nullptr;
};
