/*
 * Ties SDL_ttf's counted start and stop to an object's life; a move hands on the duty to call
 * TTF_Quit, so it happens once.
 */
#include "renderer/sdl_handles.hpp"

#include <stdexcept>
#include <string>
#include <utility>

namespace quorvane {

TtfSession::TtfSession() {
    if (TTF_Init() != 0) {
        throw std::runtime_error(std::string("Cannot initialise SDL_ttf: ") + TTF_GetError());
    }
    _active = true;
}

TtfSession::~TtfSession() {
    if (_active) TTF_Quit();
}

TtfSession::TtfSession(TtfSession&& other) noexcept : _active(std::exchange(other._active, false)) {}

}  // namespace quorvane
