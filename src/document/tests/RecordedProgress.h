#pragma once

// A progress window for tests: keeps every title, text and fraction shown; the user cancels at its
// nCancelAt-th update (never with 0). A real window closes itself on Cancel; bClosesOnCancel false
// leaves the closing to the work, so that a test can see that the work closes it.

#include <vector>

#include <QString>

#include "model/ModelServices.h"

class CRecordedProgress : public IProgressWindow
{
public:
    explicit CRecordedProgress(int nCancelAt = 0, bool bClosesOnCancel = true)
        : m_nCancelAt(nCancelAt)
        , m_bClosesOnCancel(bClosesOnCancel)
    {
        m_pPrevious = SetProgressWindow(this);
    }
    ~CRecordedProgress() override { SetProgressWindow(m_pPrevious); }
    CRecordedProgress(const CRecordedProgress&) = delete;
    CRecordedProgress& operator=(const CRecordedProgress&) = delete;

    void Open(const QString& strTitle) override
    {
        aTitles.push_back(strTitle);
        aOpenedAt.push_back(int(aTexts.size()));
        bOpen = true;
    }
    bool IsOpen() const override { return bOpen; }
    void Close() override
    {
        bOpen = false;
        ++nCloses;
    }
    bool Update(const QString& strText, double dFraction) override
    {
        aTexts.push_back(strText);
        aFractions.push_back(dFraction);
        if (m_nCancelAt != 0 && int(aTexts.size()) >= m_nCancelAt)
        {
            if (m_bClosesOnCancel)
            {
                bOpen = false;
            }
            return false;
        }
        return true;
    }

    std::vector<QString> aTitles;
    std::vector<int> aOpenedAt; // the updates before each opening
    std::vector<QString> aTexts;
    std::vector<double> aFractions;
    bool bOpen = false;
    int nCloses = 0;

private:
    int m_nCancelAt;
    bool m_bClosesOnCancel;
    IProgressWindow* m_pPrevious = nullptr;
};
