#include "MovieScripting.h"

#include "foundation/ServiceSlot.h"

namespace
{
CServiceSlot<IMovieScripting> s_movieScripting;
} // namespace

IMovieScripting* SetMovieScripting(IMovieScripting* p)
{
    return s_movieScripting.Install(p);
}

IMovieScripting* GetMovieScripting()
{
    return s_movieScripting.Get();
}
