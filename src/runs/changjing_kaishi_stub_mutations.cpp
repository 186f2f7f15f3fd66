/*
 * Gives tubian_shengcheng an empty body, so calling it deals no cards and leaves the game running.
 */
#include "runs/changjing_kaishi.hpp"

void changjing_kaishi::tubian_shengcheng() {}
