// Deep published perft counts checked against the engine's own perft, with
// the speed of each.
#pragma once

#include <span>
#include <string_view>

// Deeper than this the ply stack would not hold the tree.
inline constexpr int MAX_PERFT_DEPTH = 64;

// Each case reads "FEN;N1 N2 ... Nd", the published counts at depths 1 to d;
// the tree is walked to depth d and must hold exactly Nd leaves. No cases
// means the built-in deep set. Prints one line per case, the totals and the
// verdict; returns 0 if every count matched, 1 if one did not or a position
// cannot be searched, 2 if a case is not in that form.
int run_perft_suite(std::span<const std::string_view> cases);
