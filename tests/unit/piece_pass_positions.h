// The positions of the piece-pass table: hand-picked ones, each aimed at a
// term of the pass, and pseudo-random ones from a fixed seed. Every position
// is also taken with its colour-mirrored twin.
#pragma once

#include <cstdint>
#include <cstdlib>
#include <iterator>
#include <string>
#include <vector>

namespace piece_positions {

// clang-format off
inline const char* const PICKED[] = {
    // Openings and middlegames.
    "rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 0 1",
    "r1bqkbnr/pppp1ppp/2n5/4p3/4P3/5N2/PPPP1PPP/RNBQKB1R w KQkq - 2 3",
    "r1bqk2r/pppp1ppp/2n2n2/2b1p3/2B1P3/5N2/PPPP1PPP/RNBQK2R w KQkq - 4 4",
    "rnbqkb1r/pp2pppp/3p1n2/8/3NP3/8/PPP2PPP/RNBQKB1R w KQkq - 1 5",
    "r1bq1rk1/pp2bppp/2n1pn2/3p4/2PP4/2N1PN2/PP3PPP/R2QKB1R w KQ - 0 8",
    "r2q1rk1/ppp2ppp/2np1n2/2b1p1B1/2B1P1b1/2NP1N2/PPP2PPP/R2Q1RK1 w - - 0 8",
    "r1b2rk1/2q1bppp/p2p1n2/np2p3/3PP3/5N1P/PPBN1PP1/R1BQR1K1 w - - 0 13",
    "2rq1rk1/pb1nbppp/1p2pn2/2pp4/2PP4/1PN1PN2/PB2BPPP/2RQ1RK1 w - - 0 11",
    "r3k2r/p1ppqpb1/bn2pnp1/3PN3/1p2P3/2N2Q1p/PPPBBPPP/R3K2R w KQkq - 0 1",
    "rnbq1k1r/pp1Pbppp/2p5/8/2B5/8/PPP1NnPP/RNBQK2R w KQ - 1 8",
    "r4rk1/1pp1qppp/p1np1n2/2b1p1B1/2B1P1b1/P1NP1N2/1PP1QPPP/R4RK1 w - - 0 10",
    "r1bqkb1r/pppp1ppp/2n2n2/4p2Q/2B1P3/8/PPPP1PPP/RNB1K1NR w KQkq - 4 4",
    "rnb1kbnr/pppp1ppp/8/4p3/6Pq/5P2/PPPPP2P/RNBQKBNR w KQkq - 1 3",
    "r2qr1k1/1b1nbppp/p2p1n2/1p2p3/3PP3/1BN2N1P/PP3PP1/R1BQR1K1 w - - 0 12",
    "2kr3r/ppp2ppp/2n1bn2/2b1p3/4P3/2NP1N2/PPPBBPPP/R3K2R w KQ - 0 9",
    "r1b1k2r/ppppqppp/2n2n2/2b5/2B1P3/2N2N2/PPP2PPP/R1BQK2R w KQkq - 0 7",
    "3r2k1/pp3pp1/2p1b2p/4P3/2P1n3/1P2B1P1/P4P1P/3R1NK1 w - - 0 22",
    "r5k1/1b3ppp/p3pn2/1p6/3q4/P1N1BQ2/1PP2PPP/3R2K1 w - - 0 18",
    "6k1/pp3rpp/2p5/3pP3/3P1q2/2P2N2/P4QPP/5RK1 w - - 0 26",
    "r1r3k1/1p3pbp/p2pbnp1/q3p3/4P3/1NN1BP2/PPPQ2PP/2KR3R w - - 0 15",
    // Kings and pawns only, and lone minors.
    "6k1/5ppp/8/8/8/8/5PPP/6K1 w - - 0 1",
    "8/5k2/8/3pP3/3P4/8/5K2/8 w - - 0 1",
    "8/8/4k3/8/2N5/8/P7/4K3 w - - 0 1",
    "8/8/8/4k3/8/8/7P/5BK1 w - - 0 1",
    // Rook endings with passed pawns: the rook in front, the king boxed in.
    "R7/P5k1/8/8/8/8/6K1/7r w - - 0 1",
    "R7/6k1/P7/8/8/8/6K1/7r w - - 0 1",
    "R7/6k1/8/P7/8/8/6K1/7r w - - 0 1",
    "K7/P7/8/8/8/8/1r4k1/4R3 w - - 0 1",
    "K7/8/P7/8/8/8/1r4k1/4R3 w - - 0 1",
    "7K/7P/8/8/8/8/6rk/R7 w - - 0 1",
    "8/8/1K6/1P6/8/8/r5k1/7R w - - 0 1",
    "8/1P6/8/8/5k2/8/r7/1R4K1 w - - 0 1",
    "1R6/1P3k2/8/8/8/8/r7/6K1 w - - 0 1",
    "8/5pk1/6p1/r7/P7/6P1/5PK1/R7 w - - 0 1",
    "8/8/4k3/3p4/3P1r2/3K4/8/7R w - - 0 1",
    "R7/5pk1/P5p1/7p/7P/6P1/r4PK1/8 w - - 0 1",
    "8/8/8/8/1P3k2/8/6K1/r6R b - - 0 1",
    "8/1P6/1K6/8/8/8/r5k1/1R6 w - - 0 1",
    "K7/P7/8/8/8/8/6k1/1R5r w - - 0 1",
    "K7/8/8/P7/8/8/1r4k1/4R3 w - - 0 1",
    "K7/8/8/8/P7/8/1r4k1/4R3 w - - 0 1",
    "7K/8/8/8/7P/8/6r1/R5k1 w - - 0 1",
    "3R4/3P4/8/3k4/8/8/5K2/r7 w - - 0 1",
    "8/2R5/2P5/8/4k3/8/r5K1/8 w - - 0 1",
    "8/8/2R5/2P5/4k3/8/r5K1/8 w - - 0 1",
    // Queen endings.
    "1Q6/1P4k1/8/8/8/8/q7/6K1 w - - 0 1",
    "8/1P4k1/8/8/8/8/q7/1Q4K1 w - - 0 1",
    "8/6k1/3P4/8/8/8/q7/3Q2K1 w - - 0 1",
    "8/6k1/8/4P3/8/8/q7/3Q2K1 w - - 0 1",
    "8/6k1/8/8/5P2/8/q7/3Q2K1 w - - 0 1",
    "8/6k1/8/8/8/6P1/q7/3Q2K1 w - - 0 1",
    "8/5pk1/6p1/8/P7/6P1/4qPK1/3Q4 w - - 0 1",
    "3q4/P5k1/8/8/8/8/6K1/Q7 w - - 0 1",
    "3Q4/3P4/8/5k2/8/8/q7/6K1 w - - 0 1",
    "8/3Q4/3P2k1/8/8/8/q7/6K1 w - - 0 1",
    // Passed pawns on every rank, free or blocked, paths held or not.
    "4k3/8/8/8/8/8/P7/4K3 w - - 0 1",
    "4k3/8/8/8/8/P7/8/4K3 w - - 0 1",
    "4k3/8/8/8/P7/8/8/4K3 w - - 0 1",
    "4k3/8/8/P7/8/8/8/4K3 w - - 0 1",
    "4k3/8/P7/8/8/8/8/4K3 w - - 0 1",
    "4k3/P7/8/8/8/8/8/4K3 w - - 0 1",
    "n3k3/P7/8/8/8/8/8/4K3 w - - 0 1",
    "4k3/P7/n7/8/8/8/8/4K3 w - - 0 1",
    "N3k3/P7/8/8/8/8/8/4K3 w - - 0 1",
    "4k3/8/8/1nP5/8/8/8/4K3 w - - 0 1",
    "4k3/8/2b5/2P5/8/8/8/4K3 w - - 0 1",
    "2r1k3/8/8/2P5/8/8/8/2R1K3 w - - 0 1",
    "4k3/8/3b4/8/2P5/8/8/4K3 w - - 0 1",
    "4k3/8/3bB3/8/2P5/8/8/4K3 w - - 0 1",
    "6k1/8/8/1PP5/8/8/8/6K1 w - - 0 1",
    "6k1/1P6/1K6/8/8/8/8/8 w - - 0 1",
    "2n3k1/1P6/8/8/8/8/8/6K1 w - - 0 1",
    // Rooks and queens on the 6th, 7th and 8th ranks.
    "6k1/R7/8/8/8/8/8/6K1 w - - 0 1",
    "8/R5k1/8/8/8/8/8/6K1 w - - 0 1",
    "8/R7/6k1/8/8/8/8/6K1 w - - 0 1",
    "8/R7/8/6k1/8/8/5p2/6K1 w - - 0 1",
    "8/R4p2/8/6k1/8/8/8/6K1 w - - 0 1",
    "6k1/RR6/8/8/8/8/8/6K1 w - - 0 1",
    "6k1/R2R4/8/8/8/8/8/6K1 w - - 0 1",
    "6k1/R1nR4/8/8/8/8/8/6K1 w - - 0 1",
    "6k1/RQ6/8/8/8/8/8/6K1 w - - 0 1",
    "8/RQ4k1/8/8/8/8/8/6K1 w - - 0 1",
    "6k1/QR6/8/8/8/8/8/6K1 w - - 0 1",
    "6k1/Q7/8/8/8/8/8/6K1 w - - 0 1",
    "8/Q4p2/8/6k1/8/8/8/6K1 w - - 0 1",
    "8/Q7/8/6k1/8/8/8/6K1 w - - 0 1",
    "6k1/Q1R5/8/8/8/8/8/6K1 w - - 0 1",
    "6k1/Q1n1R3/8/8/8/8/8/6K1 w - - 0 1",
    "R5k1/8/8/8/8/8/8/6K1 w - - 0 1",
    "R7/6k1/8/8/8/8/8/6K1 w - - 0 1",
    "2R3k1/5ppp/8/8/8/8/8/6K1 w - - 0 1",
    "6k1/8/R7/8/8/8/8/6K1 w - - 0 1",
    "8/8/R7/6k1/8/8/8/6K1 w - - 0 1",
    "8/8/R5p1/6k1/8/8/8/6K1 w - - 0 1",
    "8/5p2/R7/6k1/8/8/8/6K1 w - - 0 1",
    "8/8/R7/8/6k1/8/8/6K1 w - - 0 1",
    "8/8/R7/8/8/8/5k2/6K1 w - - 0 1",
    "8/8/8/R7/6k1/8/8/6K1 w - - 0 1",
    // Rook files: open, half open, and closed by a minor on a pawn-guarded square.
    "7k/8/1p6/n7/8/8/1P6/R5K1 w - - 0 1",
    "7k/8/1p6/n7/8/8/8/R5K1 w - - 0 1",
    "7k/8/1p6/b7/1P6/8/8/R5K1 w - - 0 1",
    "7k/8/1p6/b7/8/8/8/R5K1 w - - 0 1",
    "k7/8/1p6/n7/8/8/8/R5K1 w - - 0 1",
    "7k/1p6/p7/8/8/8/8/R5K1 w - - 0 1",
    "7k/8/p7/8/8/8/8/R5K1 w - - 0 1",
    "k7/p7/8/8/8/8/8/R5K1 w - - 0 1",
    "k7/8/8/8/8/P7/8/R5K1 w - - 0 1",
    // Blocked pawns.
    "4k3/8/8/3p4/3P4/8/8/4K3 w - - 0 1",
    "4k3/8/8/8/3n4/3P4/8/4K3 w - - 0 1",
    "4k3/8/8/8/8/3N4/3P4/4K3 w - - 0 1",
    "4k3/pp6/PP6/8/8/2p5/2P5/4K3 w - - 0 1",
    "4k3/4p3/4K3/8/8/8/8/8 w - - 0 1",
    // Bishops and their colour complex.
    "4k3/8/8/8/8/2P1P3/1P1P4/2B1K3 w - - 0 1",
    "4k3/8/8/8/8/2P1P3/1P1P4/3BK3 w - - 0 1",
    "4k3/8/8/p1p5/8/8/8/3BK3 w - - 0 1",
    "4k3/p7/1p6/8/5B2/8/8/4K3 w - - 0 1",
    "4k3/8/8/1p1p4/8/8/4B3/4K3 w - - 0 1",
    "4k3/8/8/1p1p4/2p5/8/4B3/4K3 w - - 0 1",
    "4k3/8/8/8/8/8/8/2B1KB2 w - - 0 1",
    "4k3/8/8/2p1p3/2P1P3/8/8/2B1KB2 w - - 0 1",
    "4k3/8/2p1p3/3P4/2P1P3/8/8/2B1KB2 w - - 0 1",
    // Trapped bishops.
    "4k3/B7/1p6/8/8/8/8/4K3 w - - 0 1",
    "4k3/B1p5/1p6/8/8/8/8/4K3 w - - 0 1",
    "4k3/7B/6p1/8/8/8/8/4K3 w - - 0 1",
    "4k3/5p1B/6p1/8/8/8/8/4K3 w - - 0 1",
    "4k3/8/B7/1p6/8/8/8/4K3 w - - 0 1",
    "4k3/8/B1p5/1p6/8/8/8/4K3 w - - 0 1",
    "4k3/8/7B/5pp1/8/8/8/4K3 w - - 0 1",
    "1B2k3/2p5/8/8/8/8/8/4K3 w - - 0 1",
    "6B1/5p2/4k3/8/8/8/8/4K3 w - - 0 1",
    "4k3/8/8/8/8/1p6/B7/4K3 w - - 0 1",
    "4k3/8/8/8/8/6p1/5p1B/4K3 w - - 0 1",
    "4k3/8/8/8/1p6/B7/8/4K3 w - - 0 1",
    "4k3/8/8/8/6p1/5p1B/8/4K3 w - - 0 1",
    "4k3/8/8/8/8/8/2p5/1B2K3 w - - 0 1",
    "4k3/8/8/8/8/8/5p2/6BK w - - 0 1",
    // Outposts of knights, bishops and rooks.
    "6k1/8/8/4N3/3P4/8/8/6K1 w - - 0 1",
    "6k1/8/8/4N3/8/8/8/6K1 w - - 0 1",
    "6k1/8/8/3N4/4P3/8/8/6K1 w - - 0 1",
    "7k/8/8/3N4/4P3/8/8/6K1 w - - 0 1",
    "7k/1p6/8/3N4/4P3/8/8/6K1 w - - 0 1",
    "7k/8/2p5/3N4/4P3/8/8/6K1 w - - 0 1",
    "7k/8/1b6/3N4/4P3/8/8/6K1 w - - 0 1",
    "7k/8/1p6/2N5/1P6/8/8/6K1 w - - 0 1",
    "7k/8/4N3/3P4/8/8/8/6K1 w - - 0 1",
    "7k/8/5r2/3N4/2P5/8/8/6K1 w - - 0 1",
    "7k/3p4/8/1N6/P7/8/8/6K1 w - - 0 1",
    "7k/8/8/8/5N2/4P3/8/6K1 w - - 0 1",
    "7k/8/8/8/N7/1P6/8/6K1 w - - 0 1",
    "7k/8/8/4B3/3P4/8/8/6K1 w - - 0 1",
    "7k/8/8/4B3/3P4/8/5p2/6K1 w - - 0 1",
    "6k1/8/8/4B3/3P4/8/8/6K1 w - - 0 1",
    "7k/8/8/4R3/3P4/8/8/6K1 w - - 0 1",
    "7k/8/8/1n2R3/3P4/8/8/6K1 w - - 0 1",
    "7k/8/8/1p2R3/3P4/8/8/6K1 w - - 0 1",
    "8/8/6k1/4R3/3P4/8/8/6K1 w - - 0 1",
    "7k/8/8/8/3R4/2P5/8/6K1 w - - 0 1",
    // Line blockers: pins and discovered-check candidates for each slider.
    "K7/8/8/8/8/8/8/R2N3k w - - 0 1",
    "K7/8/8/8/8/8/8/R2n3k w - - 0 1",
    "k7/8/8/8/p7/8/8/R5K1 w - - 0 1",
    "K7/8/8/8/8/8/8/R2b3k w - - 0 1",
    "K7/8/8/8/8/8/8/R2B3k w - - 0 1",
    "K7/8/8/8/8/8/8/R2q3k w - - 0 1",
    "K7/8/8/8/8/8/8/R2r3k w - - 0 1",
    "8/8/8/8/8/8/8/R2K3k w - - 0 1",
    "K7/8/8/8/8/8/8/R2Q3k w - - 0 1",
    "K7/8/8/8/8/8/8/R1N1n2k w - - 0 1",
    "K7/8/5k2/8/3n4/8/1B6/8 w - - 0 1",
    "K7/8/5k2/8/3N4/8/1B6/8 w - - 0 1",
    "K7/8/5k2/8/3P4/8/1B6/8 w - - 0 1",
    "K7/8/5k2/8/3p4/8/1B6/8 w - - 0 1",
    "K7/8/5k2/8/3r4/8/1B6/8 w - - 0 1",
    "K7/8/5k2/8/3R4/8/1B6/8 w - - 0 1",
    "K7/8/5k2/8/3q4/8/1B6/8 w - - 0 1",
    "K7/8/5k2/8/3b4/8/1B6/8 w - - 0 1",
    "8/8/5k2/8/3K4/8/1B6/8 w - - 0 1",
    "K7/8/5k2/8/3n4/8/1Q6/8 w - - 0 1",
    "K7/8/5k2/8/3N4/8/1Q6/8 w - - 0 1",
    "K7/8/5k2/8/3P4/8/1Q6/8 w - - 0 1",
    "K7/8/5k2/8/3r4/8/1Q6/8 w - - 0 1",
    "K7/8/5k2/8/3R4/8/1Q6/8 w - - 0 1",
    "K7/8/5k2/8/3b4/8/1Q6/8 w - - 0 1",
    "8/8/5k2/8/3K4/8/1Q6/8 w - - 0 1",
    "K7/8/8/8/8/8/8/Q2N3k w - - 0 1",
    "K7/8/8/8/8/8/8/Q2n3k w - - 0 1",
    "K7/8/8/8/8/8/8/Q2B3k w - - 0 1",
    "K7/8/8/8/8/8/8/Q2b3k w - - 0 1",
    "K7/8/8/8/8/8/8/Q2r3k w - - 0 1",
    "k7/8/8/8/p7/8/8/Q5K1 w - - 0 1",
    "8/8/8/8/8/8/8/Q2K3k w - - 0 1",
    "7k/8/8/8/8/8/8/Q3K3 w - - 0 1",
    "K6k/8/8/8/3P4/8/8/Q7 b - - 0 1",
    "K7/8/8/8/8/5k2/8/1Q1n4 b - - 0 1",
    "3k4/8/8/3n4/8/8/8/3QK3 w - - 0 1",
    "3k4/8/8/3b4/8/8/8/3RK3 w - - 0 1",
    // Pieces hit by pawns, threats, loose men.
    "4k3/8/8/1p6/R7/8/8/4K3 w - - 0 1",
    "4k3/8/8/1p6/Q7/8/8/4K3 w - - 0 1",
    "4k3/8/8/1p6/B7/8/8/4K3 w - - 0 1",
    "4k3/8/8/1p6/N7/8/8/4K3 w - - 0 1",
    "4r1k1/3r1q2/p7/1B2N3/8/8/8/6K1 w - - 0 1",
    "6k1/8/3q4/8/4N3/8/8/3R2K1 w - - 0 1",
    "6k1/5r2/8/8/2B5/8/8/6K1 w - - 0 1",
    "6k1/3n4/8/8/8/8/8/3R2K1 w - - 0 1",
    "6k1/3n4/4p3/8/8/8/8/3R2K1 w - - 0 1",
    "6k1/3p4/8/8/8/8/8/3R2K1 w - - 0 1",
    "6k1/8/8/8/3p4/8/8/3Q2K1 w - - 0 1",
    "6k1/8/8/8/3p4/2p5/8/3Q2K1 w - - 0 1",
    "6k1/8/8/2b5/8/3N4/8/6K1 w - - 0 1",
    "6k1/8/8/2b5/1p6/3N4/8/6K1 w - - 0 1",
    "6k1/8/3n4/8/8/8/7B/6K1 w - - 0 1",
    "6k1/8/3n4/8/8/6p1/7B/6K1 w - - 0 1",
    "6k1/8/1p6/8/8/8/7B/6K1 w - - 0 1",
    "6k1/8/1p6/2p5/8/8/7B/6K1 w - - 0 1",
    "6k1/8/8/8/1p6/8/3N4/6K1 w - - 0 1",
    // Loose pawns next to the kings.
    "6k1/8/8/8/8/8/6p1/6K1 w - - 0 1",
    "6k1/8/8/8/8/7p/6p1/6K1 w - - 0 1",
    "6k1/8/8/8/8/8/6p1/r5K1 w - - 0 1",
    "6k1/6P1/8/8/8/8/8/6K1 w - - 0 1",
    "6k1/6P1/7P/8/8/8/8/6K1 w - - 0 1",
    "6k1/6P1/8/8/8/8/8/6KR w - - 0 1",
    // Rooks shut in by their king.
    "6k1/8/8/8/8/8/7P/5K1R w - - 0 1",
    "6k1/8/8/8/8/7P/8/5K1R w - - 0 1",
    "6k1/8/8/8/7P/8/8/5K1R w - - 0 1",
    "6k1/8/8/8/8/8/7P/6KR w - - 0 1",
    "6k1/8/8/8/8/8/6RP/6K1 w - - 0 1",
    "6k1/8/8/8/8/8/6PP/5KR1 w - - 0 1",
    "6k1/8/8/8/8/8/P7/RK6 w - - 0 1",
    "6k1/8/8/8/8/8/PP6/1RK5 w - - 0 1",
    "6k1/8/8/8/8/P7/1P6/R1K5 w - - 0 1",
    "6k1/8/8/8/8/8/8/R1K5 w - - 0 1",
    "6k1/8/8/8/8/8/PP6/RRK5 w - - 0 1",
    "6k1/8/8/8/8/8/7P/4K2R w - - 0 1",
    "6k1/8/8/8/8/7P/7R/5K2 w - - 0 1",
    "1k6/r7/p7/8/8/8/8/6K1 w - - 0 1",
    "6k1/8/8/8/8/1P6/P7/RRK5 w - - 0 1",
    "6k1/8/8/8/7P/8/7P/5K1R w - - 0 1",
    "6k1/8/8/8/8/7P/6PP/5KRR w - - 0 1",
    // Cornered kings: a rook or queen on the file beside them.
    "7k/8/8/8/8/8/8/4K1R1 w - - 0 1",
    "7k/6p1/8/8/8/8/8/4K1R1 w - - 0 1",
    "7k/8/8/8/8/8/6P1/4K1Q1 w - - 0 1",
    "k7/8/8/8/8/8/8/1R2K3 w - - 0 1",
    "k7/8/8/8/8/8/8/1Q2K3 w - - 0 1",
    "3k4/8/8/8/8/8/8/1R2K1R1 w - - 0 1",
    "7k/8/8/8/8/8/8/4K1r1 w - - 0 1",
    // King safety: several attackers on the zone, with and without queens.
    "6k1/5ppp/8/6N1/8/3B4/5Q2/6K1 w - - 0 1",
    "6k1/5ppp/8/6N1/8/3B4/8/5RK1 w - - 0 1",
    "r5k1/5ppp/5N2/8/8/3B1Q2/6R1/6K1 w - - 0 1",
    "2r3k1/5p1p/6pQ/6N1/8/3B4/1r6/1R4K1 w - - 0 1",
    "6k1/4Rppp/5N2/7Q/2B5/8/8/1R4K1 w - - 0 1",
    "rnb2rk1/ppp2ppp/8/3qN3/1b6/2NB4/PPP2PPP/R2QK2R w KQ - 0 9",
    "6k1/6p1/5P1p/8/8/8/8/6K1 w - - 0 1",
    // Kings side by side (not a legal position, but the sets still meet).
    "8/8/8/3kK3/8/8/8/8 w - - 0 1",
    "8/8/8/8/8/8/p7/Kk6 w - - 0 1",
};
// clang-format on

// A deterministic generator of positions with one king each (never touching)
// and no pawn on the first or last rank.
class RandomPositions {
  public:
    // The seed becomes the state as it is, and the same seed followed by the same calls gives the
    // same numbers. Zero is a usable seed, because the increment in next() moves the state off it:
    // from 0 the first step gives 12345, and 12345 >> 8 is 48, so next(64) returns 48.
    explicit RandomPositions(uint32_t seed) : state_(seed) {}

    // Pieces per side: queens, rooks, bishops, knights, pawns.
    std::string make(int queens, int rooks, int bishops, int knights, int pawns, int black_queens,
                     int black_rooks, int black_bishops, int black_knights, int black_pawns) {
        // One char per square, indexed rank * 8 + file, so 0 is a1, 7 is h1 and 63 is h8. The zero
        // that the initialiser leaves means an empty square. place() and the text loop below both
        // test for it, so the array must start cleared.
        char board[64] = {};
        // The kings go first, while the board is empty, so the white king can take any square and
        // only the black one needs redrawing. place() then works around both.
        const int wk = next(64);
        int bk;
        do {
            // Files and ranks are compared separately because neighbouring indices need not be
            // neighbouring squares. With the white king on 7 (h1), square 8 (a2) is accepted,
            // since the files are 7 apart. With it on 0 (a1), the squares 0, 1, 8 and 9 are
            // refused. At most nine of the 64 squares are ruled out, so few redraws are needed.
            bk = next(64);
        } while (bk == wk || (std::abs(bk % 8 - wk % 8) <= 1 && std::abs(bk / 8 - wk / 8) <= 1));
        // Upper case is White and lower case is Black, as in FEN, so the letters can be copied
        // into the text unchanged.
        board[wk] = 'K';
        board[bk] = 'k';
        // Every call draws from the shared state and skips squares already filled, so the order of
        // these ten calls is part of what a seed produces. Swapping two of them, or changing one
        // count, can change this position and those made after it. Pieces go down before the pawns
        // of their side and may take squares that pawns could have used.
        place(board, 'Q', queens, false);
        place(board, 'R', rooks, false);
        place(board, 'B', bishops, false);
        place(board, 'N', knights, false);
        place(board, 'P', pawns, true);
        place(board, 'q', black_queens, false);
        place(board, 'r', black_rooks, false);
        place(board, 'b', black_bishops, false);
        place(board, 'n', black_knights, false);
        place(board, 'p', black_pawns, true);
        std::string text;
        // FEN lists the ranks from the eighth down to the first, and each rank from the a-file to
        // the h-file. The rank index therefore runs backwards while the file index runs forwards.
        for (int r = 7; r >= 0; --r) {
            int gap = 0;
            for (int f = 0; f < 8; ++f) {
                const char c = board[r * 8 + f];
                // Empty squares are only counted here. The count is written when a piece or the
                // end of the rank closes the run, so adjacent empties merge into one digit.
                if (!c) {
                    ++gap;
                    continue;
                }
                // A run is at most 8 squares long, so a single digit always holds it. A zero run
                // is left out, because FEN has no digit for it and two adjacent pieces stand side
                // by side in the text.
                if (gap) text += char('0' + gap);
                gap = 0;
                text += c;
            }
            // Writes the run that reaches the h-file, which no piece closes. A rank with only a
            // white king on the e-file becomes "4K3": the 4 comes from the flush before the king,
            // the 3 from here. An empty rank becomes "8".
            if (gap) text += char('0' + gap);
            // The slash separates ranks, so the first rank, which is written last, gets none. That
            // makes seven slashes in all.
            if (r) text += '/';
        }
        // The side to move is one more draw, taken after all the placing, with 1 meaning White.
        // Castling and en passant are always "-", even if a king and rook happen to stand on their
        // home squares. Nothing here looks at checks, so a king can be attacked whichever side is
        // to move.
        return text + (next(2) ? " w - - 0 1" : " b - - 0 1");
    }

    // Returns a number from 0 to n - 1 and advances the state by one step; n must be positive, as
    // it is the divisor.
    int next(int n) {
        // The unsigned arithmetic wraps modulo 2^32, which is well defined and serves as the
        // modulus of this linear congruential generator. A signed state would overflow instead.
        state_ = state_ * 1103515245u + 12345u;
        // The low bits of such a generator repeat quickly: multiplier and increment are both odd,
        // so the lowest bit flips on every call, and next(2) without the shift would simply
        // alternate. Dropping eight bits avoids that. The shifted value is below 2^24, so the
        // result fits an int and is never negative.
        return int((state_ >> 8) % uint32_t(n));
    }

  private:
    // Puts n copies of a piece on random empty squares, redrawing while the square is taken. The
    // loop has no other exit, so a free square of the permitted kind must exist for every copy. A
    // count of zero draws nothing and leaves the state alone.
    void place(char (&board)[64], char piece, int n, bool pawn) {
        for (int i = 0; i < n; ++i) {
            int s;
            do {
                // For pawns the draw covers 8 to 55, that is a2 to h7, which keeps them off the
                // first and last ranks without a separate test.
                s = pawn ? 8 + next(48) : next(64);
            } while (board[s]);
            // Filling the square at once also makes it taken for the next copy in this same loop.
            board[s] = piece;
        }
    }
    // The whole memory of the generator. Each next() call replaces it, so every result depends on
    // all the calls before it.
    uint32_t state_;
};

// The picked positions followed by the random ones.
inline std::vector<std::string> all_base_positions() {
    // The picked positions come first, so their indices in the list match those in PICKED whatever
    // the random part does.
    std::vector<std::string> list(std::begin(PICKED), std::end(PICKED));
    // One generator runs through all four loops. Changing the count or the ranges of one loop
    // therefore alters the positions of the loops after it, but not those before it.
    RandomPositions g(20261224);
    // Each side gets at most one queen, two each of rooks, bishops and knights, and 3 to 8 pawns.
    // With the kings that is at most 32 men, which leaves place() enough free squares. The two
    // sides are drawn separately, so material is often unequal.
    for (int i = 0; i < 60; ++i) // middlegames
        list.push_back(g.make(g.next(2), g.next(3), g.next(3), g.next(3), 3 + g.next(6), g.next(2),
                              g.next(3), g.next(3), g.next(3), 3 + g.next(6)));
    // Exactly one rook a side and 1 to 5 pawns each; only the pawn counts vary.
    for (int i = 0; i < 30; ++i) // rook endings
        list.push_back(g.make(0, 1, 0, 0, 1 + g.next(5), 0, 1, 0, 0, 1 + g.next(5)));
    // The same scheme with one queen a side and 1 to 4 pawns each.
    for (int i = 0; i < 25; ++i) // queen endings
        list.push_back(g.make(1, 0, 0, 0, 1 + g.next(4), 1, 0, 0, 0, 1 + g.next(4)));
    // No queens, at most one rook a side, up to two bishops and two knights, and 2 to 6 pawns. A
    // side may draw zero for every piece and be left with king and pawns.
    for (int i = 0; i < 25; ++i) // minor pieces and a rook or two
        list.push_back(g.make(0, g.next(2), g.next(3), g.next(3), 2 + g.next(5), 0, g.next(2),
                              g.next(3), g.next(3), 2 + g.next(5)));
    // The list ends with 140 random positions (60 + 30 + 25 + 25). It holds the base positions
    // only, without their mirrored twins.
    return list;
}

} // namespace piece_positions
