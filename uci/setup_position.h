// Rebuilding everything derived from the piece placement, with the checks
// that report an inconsistent position.
#pragma once

// Cleared while the position is being set up, set once it is complete.
extern bool position_ready;

// Set when the search can work on the position: one king per side, and the
// side that has just moved not left in check. A position that fails this is
// still kept (after its diagnostics), but go answers it with no move.
extern bool position_searchable;

// Bitboards, keys, material index, piece-square sum, king squares and attack
// sets of the current position from piece_on and the FEN fields of the
// current record; writes an "error positional: ..." line per failed check.
void setup_position();

// More pieces of one kind than the material table covers (one queen, two
// rooks, one bishop of each square colour, two knights per side): the
// material index is marked MATERIAL_OUTSIDE_TABLE.
bool material_outside_table();

// One king per side: the move generators can work on the position.
bool kings_in_place();
// The king of the side that is not to move is attacked; the attack sets of
// the current record must be current.
bool side_not_to_move_in_check();
