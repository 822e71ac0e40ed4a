/*
 * Wraps the caller's callback so that the download's result is dropped and an empty callback is
 * skipped.
 */
#include "balance/DownloadableObject.h"

namespace zrv {

void DownloadableObject::Load(std::function<void()> onCompleted) {
    StartDownloading([onCompleted = std::move(onCompleted)](bool) {
        if (onCompleted) {
            onCompleted();
        }
    });
}

}  // namespace zrv
