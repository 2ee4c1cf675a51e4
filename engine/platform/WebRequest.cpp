/*
 * Ends a download exactly once: the first ending sets the error, later ones change nothing.
 */
#include "engine/platform/WebRequest.h"

namespace tt {

void WebRequest::Abort() {
    if (done) return;
    abortRequested = true;
    body.clear();
    Finish("aborted");
}

void WebRequest::Finish(std::string errorText) {
    if (done) return;
    error = std::move(errorText);
    done = true;
}

}  // namespace tt
