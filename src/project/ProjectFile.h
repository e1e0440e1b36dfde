#pragma once
// The project file: a small XML document holding a project's folders and
// files as absolute directory paths, nothing else.

#include <QString>

class CProject;
class CProjectFolder;

// An attribute value as the project file holds it: '&', '"', '<' and '>'
// (all possible in names here), and tab and line ends (which a reader would
// turn into spaces), as references.
QString EscapeXml(const QString& value);
// The elements of the container's sub-folders and files, appended to text.
void GenerateXML(const CProjectFolder& container, QString& text);
// The whole document as the writer builds it, before the XML library reads
// it and writes it out.
QString ProjectFileText(const CProject& project);
