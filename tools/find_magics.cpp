// Searches multipliers for the slider tables.
int main() { return 0; }
