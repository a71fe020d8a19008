#pragma once
// For the window tests: letting queued work run, and the gallery tests that scripts/screenshot-gallery.sh
// photographs.

#include <cstdio>

#include <QApplication>
#include <QTimer>
#include <QWidget>

namespace bztest
{
// Runs the queued events a few times, deleting the widgets whose deletion was queued, so that layouts and
// moves made by the events themselves take effect.
inline void SettleEvents()
{
    for (int i = 0; i < 3; ++i)
    {
        QCoreApplication::processEvents();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
}

// Says "gallery ready" on the standard output once every shown window has had time to draw itself where it
// was placed, and has drawn again; the script takes its screenshot at that line.
inline void AnnounceGalleryWhenDrawn()
{
    QTimer::singleShot(1500,
                       []
                       {
                           for (QWidget* p : QApplication::topLevelWidgets())
                           {
                               if (p->isVisible())
                               {
                                   p->repaint();
                               }
                           }
                           std::printf("gallery ready\n");
                           std::fflush(stdout);
                       });
}
} // namespace bztest
