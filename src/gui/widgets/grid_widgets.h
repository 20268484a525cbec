#pragma once

// Small pieces the editors' grids and button rows share.

class QPushButton;
class QWidget;

// A push button with its caption and object name (for lookups in tests and screenshots).
QPushButton* NewButton(QWidget* parent, const char* name, const char* caption);
