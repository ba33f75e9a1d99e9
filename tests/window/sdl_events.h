#pragma once

// Keys as SDL hands them to the window: a press, and the text a typing key
// sends after it.

#include <SDL.h>

#include <string>
#include <vector>

namespace window {

inline SDL_Event KeyDown(SDL_Keycode key, Uint16 modifiers = 0) {
  SDL_Event e{};
  e.type = SDL_KEYDOWN;
  e.key.state = SDL_PRESSED;
  e.key.keysym.sym = key;
  e.key.keysym.scancode = SDL_GetScancodeFromKey(key);
  e.key.keysym.mod = modifiers;
  return e;
}

// A key that types: its press, then its text, as SDL sends them.
inline std::vector<SDL_Event> Typed(const std::string& text) {
  std::vector<SDL_Event> events;
  for (char c : text) {
    events.push_back(KeyDown(static_cast<SDL_Keycode>(c)));
    SDL_Event t{};
    t.type = SDL_TEXTINPUT;
    t.text.text[0] = c;
    events.push_back(t);
  }
  return events;
}

}  // namespace window
