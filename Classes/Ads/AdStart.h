#pragma once

namespace Ads {

// The ads' start after an ad configuration has arrived, and the end of a reward video.
class AdStart {
public:
    // Loads the full-screen ads and both banners (the story banner hidden) while "pelloraLoaded"
    // is set, then clears it, so one arrival loads them once whichever caller comes first.
    static void loadOnce();
    // A reward video has finished: starts the video wait unless one is running, and tells the
    // screens ("ad_movie_finish").
    static void videoFinished();
};

}  // namespace Ads
