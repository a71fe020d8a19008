#pragma once

#include <QString>

class QDockWidget;
class QWidget;

// Makes the docked panel of a class name (the name the main frame and the saved layout know it by),
// built and titled, as a child of pParent; null for a class this program has no panel for yet.
QDockWidget* CreatePanel(const QString& strClass, QWidget* pParent);
