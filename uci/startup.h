// Start-up: the banner and every table, built once in a fixed order.
#pragma once

void print_banner();
// Steps after the banner up to the piece-square tables; the new-game reset follows.
void init_tables();
