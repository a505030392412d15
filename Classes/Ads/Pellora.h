#pragma once

#include <string>

#include "engine/base/Value.h"

// The ad-configuration client: one request at start-up; the answer says which network serves
// each ad slot and how often full-screen ads appear.
class Pellora {
public:
    static Pellora& getInstance();

    // Starts the request; the callback (may be null) later gets the status on the main thread:
    // the service's status, 600 for an unreadable answer, 601 when no answer came.
    static void loadPellora(void (*callback)(int));
    // Applies a configuration (JSON text, as the service sends it): the ad types it has replace
    // those held, with its release status and iOS flag; text that is no JSON object changes nothing.
    static void setJsonData(const std::string& answer);

    // -99 when the type or the slot is absent.
    static int getAdNetwork(const std::string& adType, int slot);
    static int getFrequency(const std::string& adType, int slot);
    static int getAdTypeCount(const std::string& adType);
    static int getReleaseStatus();

    static std::string getVersionNo();
    static std::string getUniqueId();

    // Handles one answer body (public so the parsing can be tested without a server).
    static void handleResponse(bool succeeded, const std::string& body, void (*callback)(int));

    // Forgets the answer, as at the first start of the process.
    static void reset();

    static engine::ValueMap adSetting;
    static bool isIosRelease;
    static bool isLoad;

private:
    Pellora() = default;
};
