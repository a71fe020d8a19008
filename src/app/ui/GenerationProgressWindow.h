#pragma once

#include <QString>

#include "document/MovieSwf.h"

// The progress window of an export the user started: shown when the work turns out to be long, with
// Cancel.
class CGenerationProgressWindow : public IGenerationProgress
{
public:
    CGenerationProgressWindow() = default;
    ~CGenerationProgressWindow() override;
    CGenerationProgressWindow(const CGenerationProgressWindow&) = delete;
    CGenerationProgressWindow& operator=(const CGenerationProgressWindow&) = delete;

    void Open(const QString& strTitle, int nSteps) override;
    bool IsOpen() const override { return m_bOpen; }
    bool Report(double dFraction) override;
    void Close() override;

private:
    bool m_bOpen = false;
};
