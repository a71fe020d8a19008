#pragma once
// Plays the user in the program's file prompts.

#include <QApplication>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QLineEdit>
#include <QTimer>

#include <gtest/gtest.h>

namespace bztest_app
{
// What the user met in the prompt that came up.
struct SPromptSeen
{
    bool bProgramPrompt = false; // the program's own prompt, which keeps its state
    bool bOther = false;         // some other file dialog
    QString strOpenedIn;         // the folder it opened in
};

// Plays the user in the next file prompt: notes where it opened, chooses strChoice there and accepts. A
// dialog that is not the program's prompt is noted and cancelled, so that the test never waits on it.
inline void AnswerNextPrompt(const QString& strChoice, SPromptSeen& seen)
{
    auto* pTimer = new QTimer;
    pTimer->setInterval(20);
    QObject::connect(pTimer, &QTimer::timeout, pTimer,
                     [pTimer, strChoice, &seen]
                     {
                         auto* pDialog = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
                         if (!pDialog)
                         {
                             return;
                         }
                         pTimer->stop();
                         pTimer->deleteLater();
                         if (pDialog->objectName() != QLatin1String("FileDialog"))
                         {
                             seen.bOther = true;
                             pDialog->reject();
                             return;
                         }
                         seen.bProgramPrompt = true;
                         seen.strOpenedIn = QDir(pDialog->directory()).absolutePath();
                         pDialog->setDirectory(QFileInfo(strChoice).absolutePath());
                         pDialog->selectFile(strChoice);
                         // The prompt reads the newly chosen folder in the background, and on a busy
                         // machine the selection can still be empty when it is accepted: the name is also
                         // typed in full, as a user would, which the prompt takes whatever it has read.
                         if (auto* pEdit = pDialog->findChild<QLineEdit*>(QStringLiteral("fileNameEdit")))
                         {
                             pEdit->setText(strChoice);
                         }
                         QMetaObject::invokeMethod(pDialog, "accept", Qt::DirectConnection);
                         if (pDialog->isVisible())
                         {
                             ADD_FAILURE() << "the prompt stayed open";
                             pDialog->reject();
                         }
                     });
    pTimer->start();
}

} // namespace bztest_app
