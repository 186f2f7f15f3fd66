#include "units/guaishuxing.hpp"
