/*
 * Keeps the one services object and answers from it which view kinds and file types apply, falling
 * back to built-in answers while none are set.
 */
#include "document/DocumentServices.h"

DocumentServices& TheDocumentServices()
{
    static DocumentServices services;
    return services;
}

const ViewKindList& DocumentViewKinds()
{
    static const ViewKindList fallback = MakeViewKinds();
    const ViewKindList* kinds = TheDocumentServices().kinds;
    return kinds ? *kinds : fallback;
}

const FileTypeTable& DocumentFileTypes()
{
    static const FileTypeTable empty;
    const AppSettings* settings = TheDocumentServices().settings;
    return settings ? settings->fileTypes : empty;
}
