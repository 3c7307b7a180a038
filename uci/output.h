// The lines written while and after the engine searches.
#pragma once

#include <cstdint>
#include <string>

#include "board/types.h"

std::string score_text(Score score);
const char* bound_text(Score alpha, Score score, Score beta);

void print_depth_line(int depth_plies);
void print_currmove_line(Move move, int number);
void print_pv_info(int64_t elapsed_us, Score alpha, Score score, Score beta);
// One of several lines (MultiPV): its number from 1, its root move and score.
void print_multipv_line(int number, Move move, Score score);
void print_info_time(int64_t elapsed_us);
void print_bestmove();

// Plugs the lines above and the clock check into the search's hooks and
// White's make.
void install_search_report();
