# Run by CTest once it has listed each program's tests: how much of a core each test takes, in
# slots of a quarter of a core (CTest's `PROCESSORS`), when ./check asks for the shares by setting
# ORBITILE_CORE_SHARES and gives CTest four slots a core to fill. Any other run, as
# `ctest --preset check -j 4`, runs as many tests at once as it is told.
#
# Most tests keep a core busy for as long as they run: the unit tests, and the matches that two
# games play at their own pace. The kinds below wait on the real clock for most of their time, for
# a link's time-out, a room's keep time or a backend that stands still, and take a share of a core
# that a whole run on 8 cores measured (CPU over wall seconds, the kind's tests together): under a
# sixth, a quarter of a core; under a third, half of one. So those fill the cores that the others
# leave while no more of the others run at once than there are cores.
#
# Two games take a whole core however long they wait: each starts and ends its match at its own
# pace, and which of the two holds a quick match is a race that a start with more such matches at
# once than cores lost (whole runs of 8 cores with them at a half and at three quarters of a core).

# Backends and bare links alone, or a game that is mostly held to the real clock.
set(quarter_core_kinds
    BackendRoomsAbsentOther
    BackendRoomsKeptOut
    BackendRoomsSilentStayer
    CurlTransportTest
    EnetRoomServer
    EnetRoomServerThatStoodStill
    EnetRoomTransport
    EveryKindOfMatch
    FrozenService
    RoguePeerLeftAloneInTheRoom
    RogueReturnerStirsTheMatch
    RogueStayerWithholdsTheMatch
    StalledBackend
    StalledBackendsFront
    StalledEventClaim)
# One game, or backends alone, that a rogue peer or a bare link holds to the real clock.
# BackendRoomsKeptShort mostly waits, but its give-up times one link's silence against the
# service's bounds, and at a quarter of a core a whole run once let the other link go first.
set(half_core_kinds
    BackendRooms
    BackendRoomsKeptShort
    HttpFrontTest
    RefusedEntry
    RogueMakersWordAsPlayBegins
    RogueMasterSilentAtTheStart
    RogueMasterStirsItsBoard
    RoguePeerProcess
    Rooms)

if("$ENV{ORBITILE_CORE_SHARES}" STREQUAL "")
  return()
endif()

# Each program's tests are listed in `test-<folder>_TESTS`.
get_cmake_property(variables VARIABLES)
list(FILTER variables INCLUDE REGEX "^test-.+_TESTS$")
foreach(variable IN LISTS variables)
  foreach(test IN LISTS ${variable})
    # A test's kind is its fixture, after the prefix of its instances, if any.
    string(REGEX REPLACE "\\..*$" "" kind "${test}")
    string(REGEX REPLACE "^.*/" "" kind "${kind}")
    # CTest reads this under the old policies, which have no IN_LIST.
    list(FIND quarter_core_kinds "${kind}" quarter)
    list(FIND half_core_kinds "${kind}" half)
    if(quarter GREATER -1)
      set(slots 1)
    elseif(half GREATER -1)
      set(slots 2)
    else()
      set(slots 4)
    endif()
    set_tests_properties("${test}" PROPERTIES PROCESSORS ${slots})
  endforeach()
endforeach()
