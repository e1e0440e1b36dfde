#include "document/DocumentServices.h"

DocumentServices& TheDocumentServices()
{
    static DocumentServices services;
    return services;
}
