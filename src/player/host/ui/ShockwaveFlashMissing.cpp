// The Flash player stand-in in a build without Qt WebEngine (-DBZ_WEBENGINE=OFF, or the engine not
// installed): a control that never answers, as a missing Flash Player control did, so that its hosts play on
// the program's own player.
#include "player/host/ui/ShockwaveFlash.h"

#ifndef BZ_HAVE_WEBENGINE
struct CShockwaveFlash::SImpl
{
};

CShockwaveFlash::CShockwaveFlash(QWidget* pParent)
    : QWidget(pParent)
{
}

CShockwaveFlash::~CShockwaveFlash() = default;

bool CShockwaveFlash::Create(MyOleClientSite*)
{
    return false;
}

bool CShockwaveFlash::IsCreated() const
{
    return false;
}

int CShockwaveFlash::FlashVersion() const
{
    return -1;
}

MyOleClientSite* CShockwaveFlash::GetClientSite() const
{
    return nullptr;
}

void CShockwaveFlash::SetMenu(bool)
{
}
void CShockwaveFlash::SetQuality2(const QString&)
{
}
void CShockwaveFlash::SetWMode(const QString&)
{
}
void CShockwaveFlash::UseStepClock()
{
}
void CShockwaveFlash::SetMovie(const QString&, const QString&)
{
}
void CShockwaveFlash::LoadMovie(int, const QString&)
{
}
void CShockwaveFlash::SetZoomRect(int, int, int, int)
{
}

bool CShockwaveFlash::IsMovieLoaded() const
{
    return false;
}

bool CShockwaveFlash::HasFailed() const
{
    return true;
}

int CShockwaveFlash::FrameNum() const
{
    return -1;
}

QSize CShockwaveFlash::MovieSize() const
{
    return QSize();
}

double CShockwaveFlash::FrameRate() const
{
    return 0;
}

int CShockwaveFlash::FrameCount() const
{
    return 0;
}

bool CShockwaveFlash::WaitForMovie(int)
{
    return false;
}

bool CShockwaveFlash::StepFrame(int)
{
    return false;
}

QImage CShockwaveFlash::CaptureFrame(int)
{
    return QImage();
}

void CShockwaveFlash::resizeEvent(QResizeEvent* pEvent)
{
    QWidget::resizeEvent(pEvent);
}
#endif
