#pragma once

namespace app {

class PageScreen;
class PageServices;

// The game played in the page until the page is closed: services of the browser (Web Audio,
// fetch, the text field, the page's host), the save in /save, and a frame on every animation
// frame of the browser. Returns at once; the frames go on after main() has returned.
int playInPage(PageServices& services, PageScreen& screen);

}  // namespace app
