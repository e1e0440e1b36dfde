/*
 * Turns a project tree into XML text and back. For writing, the tree is built as text, parsed, and
 * dumped again by libxml2, and only then does the result replace the old file. For reading, the
 * bytes are checked as UTF-8 and parsed, and the elements are walked recursively, each file or
 * folder being attached through the workspace, which may refuse it. Parts that are neither travel
 * through keptXml in both directions. A project needs its workspace set before it can be read.
 */
#include "project/ProjectFile.h"

#include "framework/OutputSink.h"
#include "framework/PathHelpers.h"
#include "framework/Prompter.h"
#include "project/ProjectItem.h"
#include "project/Workspace.h"
#include "files/FileReplace.h"
#include "files/PosixFile.h"
#include "xml/XmlLibrary.h"

#include <QFile>
#include <QStringDecoder>

#include <libxml/tree.h>

#include <memory>
#include <new>

namespace {

// NONET keeps the parser from fetching anything over the network. The other two silence libxml2's
// own messages, so a caller of ParseText learns of a failure only from the null result.
constexpr int kParseOptions = XML_PARSE_NONET | XML_PARSE_NOERROR | XML_PARSE_NOWARNING;

struct DocFree
{
    void operator()(xmlDoc* doc) const { xmlFreeDoc(doc); }
};
using DocPtr = std::unique_ptr<xmlDoc, DocFree>;

// The text is handed over as UTF-8 whatever its declaration says, as the
// program's own text always is.
DocPtr ParseText(const QByteArray& utf8)
{
    EnsureXmlLibrary();
    xmlParserCtxtPtr context = xmlNewParserCtxt();
    if (!context)
        return {};
    DocPtr doc(xmlCtxtReadMemory(context, utf8.constData(), int(utf8.size()), nullptr, "UTF-8",
                                 kParseOptions));
    // The flag lives in the context, so it is copied before the context is freed. The document
    // outlives the context, and its DocPtr frees it on the early return.
    const bool wellFormed = context->wellFormed;
    xmlFreeParserCtxt(context);
    if (!wellFormed)
        return {};
    return doc;
}

QString Utf8(const xmlChar* text)
{
    return QString::fromUtf8(reinterpret_cast<const char*>(text));
}

// The element's name as written, prefix included.
QString QualifiedName(const xmlNode* node)
{
    const QString local = Utf8(node->name);
    if (node->ns && node->ns->prefix)
        return Utf8(node->ns->prefix) + u':' + local;
    return local;
}

// An attribute by its exact name; null when the element has none.
const xmlAttr* FindAttribute(const xmlNode* element, const char* name)
{
    // Names must match exactly, case included, unlike the element names in ReadChildren. An
    // attribute with a namespace prefix is passed over.
    for (const xmlAttr* attr = element->properties; attr; attr = attr->next) {
        if (!attr->ns && xmlStrEqual(attr->name, reinterpret_cast<const xmlChar*>(name)))
            return attr;
    }
    return nullptr;
}

QString AttributeValue(const xmlAttr* attr)
{
    // A value can be split over several child nodes; the call joins them with entities replaced
    // and returns a string that must be freed here. A null result becomes an empty QString.
    xmlChar* value = xmlNodeListGetString(attr->doc, attr->children, 1);
    const QString text = Utf8(value);
    xmlFree(value);
    return text;
}

bool IsBlankText(const xmlNode* node)
{
    // The line ends GenerateXML writes between elements come back as text nodes. Unless passed
    // over, they would be counted as skipped and kept, and more of them would pile up with each
    // load and save.
    return node->type == XML_TEXT_NODE && xmlIsBlankNode(const_cast<xmlNode*>(node));
}


QString NodeXml(const xmlNode* node)
{
    xmlBuffer* buffer = xmlBufferCreate();
    if (!buffer)
        return {};
    // Level 0 and format 0 add no indentation, so the white space inside a kept element stays as
    // it was.
    xmlNodeDump(buffer, node->doc, const_cast<xmlNode*>(node), 0, 0);
    const QString text = Utf8(xmlBufferContent(buffer));
    xmlBufferFree(buffer);
    return text;
}

// What is neither a file nor a folder (comments, processing instructions,
// other elements, text) ends nothing: its container keeps it, to be written
// back, and skipped counts it.
void ReadChildren(Workspace& workspace, const xmlNode* element, CProjectFolder& container,
                  const QString& projectFolder, int& skipped)
{
    for (const xmlNode* child = element->children; child; child = child->next) {
        if (IsBlankText(child))
            continue;
        // Anything but an element gets an empty name and so ends up among the kept parts. A
        // prefixed x:file is kept too, as the prefix is part of the compared name, while FILE and
        // Folder match whatever their case.
        const QString nodeName = child->type == XML_ELEMENT_NODE ? QualifiedName(child) : QString();
        const bool isFile = nodeName.compare(u"file", Qt::CaseInsensitive) == 0;
        if (!isFile && nodeName.compare(u"folder", Qt::CaseInsensitive) != 0) {
            ++skipped;
            container.keptXml.append(NodeXml(child));
            continue;
        }

        std::unique_ptr<CProjectItem> node;
        if (isFile) {
            auto file = std::make_unique<CProjectFile>();
            file->isNew = false;
            node = std::move(file);
        } else {
            node = std::make_unique<CProjectFolder>();
        }
        // A project's FullPath names its file, so its directory is path instead. A project
        // site.xpr in /w/ gives /w/; a folder src in /w/ gives /w/src/.
        const QString containerDir =
            container.kind == KindFolder ? container.FullPath() : container.path;
        // The default for an element whose path is absent or empty: it lies in its container's
        // directory.
        node->path = containerDir;
        if (const xmlAttr* pathAttr = FindAttribute(child, "path")) {
            const QString value = AttributeValue(pathAttr);
            // A path written by hand may be relative: to the project's folder.
            if (!value.isEmpty())
                node->path = AbsolutePath(AddBackslash(value), projectFolder);
        }
        // With a container directory of /w/, a folder whose path is /opt/ is external and one
        // whose path is /w/ is not.
        if (!isFile)
            static_cast<CProjectFolder&>(*node).isExternal = node->path != containerDir;
        if (const xmlAttr* nameAttr = FindAttribute(child, "name"))
            node->name = AttributeValue(nameAttr);
        node->project = container.project;

        // Taken before AddItem, which can take the node out of the owner; the recursion below
        // still needs the folder.
        CProjectItem* added = node.get();
        // A duplicate stays out, and a dropped folder takes its contents along.
        if (!workspace.AddItem(node, &container, AddAttach, false, false))
            continue;
        if (!isFile)
            ReadChildren(workspace, child, static_cast<CProjectFolder&>(*added), projectFolder,
                         skipped);
    }
}

}  // namespace

QString EscapeXml(const QString& value)
{
    QString escaped;
    escaped.reserve(value.size());
    for (const QChar c : value) {
        // An apostrophe needs no reference, since GenerateXML puts values between double quotes.
        // For example, a&b<c becomes a&amp;b&lt;c.
        switch (c.unicode()) {
        case u'&': escaped += QLatin1String("&amp;"); break;
        case u'"': escaped += QLatin1String("&quot;"); break;
        case u'<': escaped += QLatin1String("&lt;"); break;
        case u'>': escaped += QLatin1String("&gt;"); break;
        case u'\t': escaped += QLatin1String("&#9;"); break;
        case u'\n': escaped += QLatin1String("&#10;"); break;
        case u'\r': escaped += QLatin1String("&#13;"); break;
        default: escaped += c;
        }
    }
    return escaped;
}

void GenerateXML(const CProjectFolder& container, QString& text)
{
    for (const auto& folder : container.folders) {
        text += QLatin1String("<folder name=\"") + EscapeXml(folder->name)
                + QLatin1String("\" path=\"") + EscapeXml(AddBackslash(folder->path))
                + QLatin1String("\">\n");
        // The contents go between the folder's tags, so the nesting of the text mirrors the tree.
        GenerateXML(*folder, text);
        text += QLatin1String("</folder>\n");
    }
    for (const auto& file : container.files) {
        text += QLatin1String("<file name=\"") + EscapeXml(file->name)
                + QLatin1String("\" path=\"") + EscapeXml(AddBackslash(file->path))
                + QLatin1String("\"/>\n");
    }
    // Appended without escaping: NodeXml stored these parts as finished markup, and escaping would
    // turn them into plain text.
    for (const QString& kept : container.keptXml)
        text += kept + u'\n';
}

QString ProjectFileText(const CProject& project)
{
    // No encoding is declared here; ParseText tells the parser that the text is UTF-8. An empty
    // project gives just the declaration and an empty project element.
    QString text = QStringLiteral("<?xml version=\"1.0\"?><project>");
    GenerateXML(project, text);
    text += QLatin1String("</project>");
    return text;
}

bool CProject::WriteProjectFile(const QString& filePath)
{
    try {
        QString text;
        // Running out of memory while the text is built gets its own message; in the later steps
        // it goes to the outer handler.
        try {
            text = ProjectFileText(*this);
        } catch (const std::bad_alloc&) {
            ThePrompter().MessageBox(QStringLiteral("Error in recursive GenerateXML()"),
                                     Prompter::OK, Prompter::IconExclamation);
            return false;
        }
        // Parsing also checks the text: a name holding a character XML forbids, such as U+0001,
        // makes it malformed, and the save stops before the old file is touched.
        const DocPtr doc = ParseText(text.toUtf8());
        if (!doc)
            return false;
        // Declared as it was built: without an encoding, which leaves the
        // library writing characters beyond ASCII as references.
        xmlFree(const_cast<xmlChar*>(doc->encoding));
        // Without this, xmlFreeDoc would free the string a second time.
        doc->encoding = nullptr;
        xmlChar* bytes = nullptr;
        int size = 0;
        xmlDocDumpMemory(doc.get(), &bytes, &size);
        if (!bytes)
            return false;
        // QByteArray makes its own copy, so the library's buffer can be freed before the file is
        // written.
        const QByteArray content(reinterpret_cast<const char*>(bytes), size);
        xmlFree(bytes);
        const SaveOutcome outcome = ReplaceFileContents(
            QFile::encodeName(filePath),
            [&content](int fd) { return WriteAll(fd, content.constData(), size_t(content.size())); });
        return outcome.error == 0;
    } catch (const std::bad_alloc&) {
        // A project not yet in a workspace has nowhere to report to; its caller gets only the
        // false result.
        if (workspace)
            workspace->ReportError(
                QStringLiteral("Unexpected error occured while saving project."));
        return false;
    }
}

bool CProject::ReadProjectFile(const QString& filePath, OutputRow& row, int* skippedParts)
{
    // Fills the row and yields false in one step, so each failure can return it directly. On
    // success the row is left untouched.
    const auto fail = [&row](const char* reason) {
        row.image = ImageError;
        row.result = QString::fromUtf8(reason);
        return false;
    };
    try {
        QFile file(filePath);
        if (!file.open(QIODevice::ReadOnly))
            return fail("File IO Error");
        QByteArray bytes = file.readAll();
        // readAll has no error result of its own; without this test a read that broke off would
        // pass for a shorter file.
        if (file.error() != QFileDevice::NoError)
            return fail("File IO Error");
        // The text ends at its first zero byte, as a C string does.
        if (const qsizetype zero = bytes.indexOf('\0'); zero >= 0)
            bytes.truncate(zero);
        // Names are UTF-8 here, as the system's file names are.
        QStringDecoder decoder(QStringDecoder::Utf8);
        // Decoded only to find invalid UTF-8. The parser is given the bytes themselves.
        const QString text = decoder.decode(bytes);
        Q_UNUSED(text);
        if (decoder.hasError())
            return fail("Error converting to UNICODE");
        const DocPtr doc = ParseText(bytes);
        if (!doc)
            return fail("Error loading text file into XML DOM");
        const xmlNode* root = xmlDocGetRootElement(doc.get());
        if (!root)
            return fail("Error getting Document Element");

        // Set before the children are read: path is both the base for relative paths and the
        // directory of the top level.
        name = FileNamePart(filePath);
        path = DirectoryPart(filePath);
        parent = nullptr;
        if (!workspace)
            return fail("Error (Exception)");
        // Attaching selects duplicates; what the user had selected stays.
        CProjectItem* const current = workspace->currentItem;
        CProject* const active = workspace->activeProject;
        int skipped = 0;
        ReadChildren(*workspace, root, *this, path, skipped);
        workspace->currentItem = current;
        workspace->activeProject = active;
        if (skippedParts)
            *skippedParts = skipped;
        return true;
    } catch (const std::bad_alloc&) {
        return fail("Error (Exception)");
    }
}
