// The entry the editor looks up when it loads the preview on first use.

#include "preview/BrowserView.h"
#include "preview/PreviewScheme.h"

#include <unistd.h>

extern "C" Q_DECL_EXPORT CView* OrvaneCreateBrowserView(QWidget* parent)
{
    // Once, before any of the engine's classes exist. Chromium will not start
    // as root inside its sandbox; elsewhere the sandbox stays, and a user's
    // own choice wins.
    static const bool prepared = [] {
        if (::geteuid() == 0 && !qEnvironmentVariableIsSet("QTWEBENGINE_DISABLE_SANDBOX")
            && !qEnvironmentVariable("QTWEBENGINE_CHROMIUM_FLAGS")
                    .contains(QLatin1String("sandbox")))
            qputenv("QTWEBENGINE_DISABLE_SANDBOX", "1");
        PreviewScheme::Register();
        return true;
    }();
    (void)prepared;
    return new CBrowserView(parent);
}
