/*
 * Connects the save and the pointer to the page's backend for as long as the object lives, and
 * marks the save as changed on each store commit or file write.
 */
#include "app/web/PageServices.h"

#include "engine/backends/web/page/PageBackend.h"
#include "engine/platform/FileUtils.h"
#include "engine/store/KeyValueStore.h"

namespace app {

PageServices::PageServices() {
    auto& backend = engine::PageBackend::get();
    backend.save = &save_;
    backend.pointer = &pointer;
    engine::KeyValueStore::getInstance().setCommitListener([this] { save_.changed(); });
    engine::FileUtils::getInstance().setWriteListener([this](const std::string&) { save_.changed(); });
}

PageServices::~PageServices() {
    // The listeners capture this, so they must be removed before save_ is destroyed.
    engine::KeyValueStore::getInstance().setCommitListener(nullptr);
    engine::FileUtils::getInstance().setWriteListener(nullptr);
    auto& backend = engine::PageBackend::get();
    backend.save = nullptr;
    backend.pointer = nullptr;
}

}  // namespace app
