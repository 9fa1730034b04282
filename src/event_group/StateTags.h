#pragma once
// The game's state is a set of tag entities: entering a state makes one entity with the state's
// tag, GameState and StateEnter. StateEnter lives until the end-of-frame group of the frame it was
// made in (the game's provider registers it there), so entry handlers see an entry only when they
// run after it within that frame. State entities are kept when another state is entered.

namespace Modules::EventGroup {

// On every state entity.
struct GameState {};
// On a state entity only in the frame it was made in.
struct StateEnter {};

// The state kinds; a state entity holds exactly one of them.
struct GamePlayState {};       // the player is playing the level
struct NextLevelState {};      // a level is to be spawned
struct RestartRoundState {};   // the current level is to be played again
struct RoundCompletedState {}; // the level was completed
struct RoundFailedState {};    // the level was failed

} // namespace Modules::EventGroup
