#pragma once
// Gives Qt's own open and save dialogs room for their file columns.

class QFileDialog;

// From the moment the dialog is shown: its detail columns as wide as typical
// names, sizes, types and dates need, and the dialog wide enough for them,
// within the screen. A dialog of the platform (no widgets) is left alone.
void FitFileDialogToColumns(QFileDialog& dialog);
