#pragma once
// The questions a document asks in the application's own dialogs, handed to
// the documents through their services.

struct DocumentServices;

void InstallDocumentDialogs(DocumentServices& services);
