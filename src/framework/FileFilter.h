#pragma once
// File-type filters of the string table in the form the file dialogs take.

#include <QString>

// "Name (*.a;*.b)|*.a;*.b|...||" becomes "Name (*.a *.b);;...".
QString DialogFilterFromTable(const char* tableFilter);
