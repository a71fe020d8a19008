#include "CrtRand.h"

namespace
{
CCrtRand s_rand;
}

void CrtSRand(uint32_t nSeed)
{
    s_rand.Seed(nSeed);
}

int CrtRand()
{
    return s_rand.Next();
}
