#include "ui/framework/app/WidgetMessageService.h"

#include <vector>

#include <QApplication>
#include <QMessageBox>
#include <QPointer>

#include "ui/framework/dialogs/DoNotDisplayAgain.h"

int CWidgetMessageService::ShowMessage(const QString& strText, unsigned nType, unsigned)
{
    return ShowTitledMessage(strText, QApplication::applicationDisplayName(), nType);
}

int CWidgetMessageService::ShowTitledMessage(const QString& strText, const QString& strTitle, unsigned nType)
{
    QMessageBox box(m_pOwner);
    box.setWindowTitle(strTitle);
    box.setText(strText);
    switch (nType & MB_ICONMASK)
    {
    case MB_ICONERROR:
        box.setIcon(QMessageBox::Critical);
        break;
    case MB_ICONQUESTION:
        box.setIcon(QMessageBox::Question);
        break;
    case MB_ICONWARNING:
        box.setIcon(QMessageBox::Warning);
        break;
    case MB_ICONINFORMATION:
        box.setIcon(QMessageBox::Information);
        break;
    default:
        break;
    }
    struct SButton
    {
        QMessageBox::StandardButton b;
        int nId;
    };
    std::vector<SButton> a;
    switch (nType & MB_TYPEMASK)
    {
    case MB_OKCANCEL:
        a = {{QMessageBox::Ok, IDOK}, {QMessageBox::Cancel, IDCANCEL}};
        break;
    case MB_ABORTRETRYIGNORE:
        a = {{QMessageBox::Abort, IDABORT}, {QMessageBox::Retry, IDRETRY}, {QMessageBox::Ignore, IDIGNORE}};
        break;
    case MB_YESNOCANCEL:
        a = {{QMessageBox::Yes, IDYES}, {QMessageBox::No, IDNO}, {QMessageBox::Cancel, IDCANCEL}};
        break;
    case MB_YESNO:
        a = {{QMessageBox::Yes, IDYES}, {QMessageBox::No, IDNO}};
        break;
    case MB_RETRYCANCEL:
        a = {{QMessageBox::Retry, IDRETRY}, {QMessageBox::Cancel, IDCANCEL}};
        break;
    default:
        a = {{QMessageBox::Ok, IDOK}};
        break;
    }
    QMessageBox::StandardButtons buttons;
    for (const SButton& s : a)
    {
        buttons |= s.b;
    }
    box.setStandardButtons(buttons);
    size_t nDefault = (nType & MB_DEFBUTTON3) ? 2 : (nType & MB_DEFBUTTON2) ? 1 : 0;
    if (nDefault < a.size())
    {
        box.setDefaultButton(a[nDefault].b);
    }
    // The box belongs to the main window, which the window system activates when it closes; the keys
    // that follow belong where the user was typing (a floating panel's field, say), not to the stage.
    const QPointer<QWidget> pFocus = QApplication::focusWidget();
    auto clicked = QMessageBox::StandardButton(box.exec());
    if (pFocus && pFocus->isVisible())
    {
        pFocus->window()->activateWindow();
        pFocus->setFocus(Qt::OtherFocusReason);
    }
    for (const SButton& s : a)
    {
        if (s.b == clicked)
        {
            return s.nId;
        }
    }
    return a.size() > 1 && (nType & MB_TYPEMASK) != MB_YESNO ? IDCANCEL : a.front().nId;
}

int CWidgetMessageService::ShowSwitchableMessage(unsigned nKey, const QString& strText, unsigned nType)
{
    int nStyle = DoNotDisplayAgainDlg::OK_ONLY;
    switch (nType & MB_TYPEMASK)
    {
    case MB_OKCANCEL:
        nStyle = DoNotDisplayAgainDlg::OK_CANCEL;
        break;
    case MB_YESNO:
        nStyle = DoNotDisplayAgainDlg::YES_NO;
        break;
    default:
        break;
    }
    return DoNotDisplayAgainDlg(nKey, strText, m_pOwner, nStyle).DoModal();
}
