#pragma once

#include <QDialog>

class QLabel;

// "Flash Player Not Installed": shown once by the main window when the stage window finds no Flash player
// stand-in, saying what to install; movies then play on the program's own player. Ends with Accepted when
// the link was clicked (pressed and released on it), which opens the player's page, and Rejected by its OK.
class OCXNotInstalledDialog : public QDialog
{
    Q_OBJECT
public:
    // The player's page the link opens.
    static constexpr const char* kPlayerPage = "https://ruffle.rs";

    OCXNotInstalledDialog(const QString& strWhatToInstall, QWidget* pParent = nullptr);
    QLabel* GetLink() const { return m_pLink; }

protected:
    bool eventFilter(QObject* pObject, QEvent* pEvent) override;

private:
    QLabel* m_pLink = nullptr;
    bool m_bPressedOnLink = false;
};
