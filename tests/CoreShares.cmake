# Run by CTest once it has listed each program's tests: how much of a core each test takes, as the
# resource `cores`, four slots to a core, that ./check gives CTest (a run without a resource spec
# leaves this unused, and runs as many tests at once as it is told).
#
# Most tests keep a core busy for as long as they run: the unit tests, and the matches that two
# games play at their own pace. The kinds below wait on the real clock for most of their time, for
# a link's time-out, a room's keep time, an outage or a backend that stands still, and take a
# share of a core that a whole run on 8 cores measured (CPU over wall seconds, the kind's tests
# together): under a sixth, a quarter of a core; under a third, half of one, or three quarters
# where two games play. So those fill the cores that the others leave while no more of the others
# run at once than there are cores.

# Backends and bare links alone, or a game that is mostly held to the real clock.
set(quarter_core_kinds
    BackendRoomsKeptOut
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
# A game, or backends alone, that a rogue peer or a bare link holds to the real clock.
set(half_core_kinds
    BackendRooms
    HttpFrontTest
    RefusedEntry
    RogueMakersWordAsPlayBegins
    RogueMasterSilentAtTheStart
    RogueMasterStirsItsBoard
    RoguePeerProcess
    Rooms
    SleptMachine)
# Two games that wait out a break on the real clock. They still start and end their matches at
# their own pace, and whichever of them holds a quick match is a race that a start with more of
# them at once than cores has lost.
set(three_quarter_core_kinds
    ResultFiguresOfAGiveUpWhileTheOtherStandsStill
    TwoPlayerMatchOfEitherKind
    TwoPlayerMatchOfEitherKindAndMaster
    TwoPlayerMatchOfEitherRole
    TwoPlayerMatchThatOneLeftForAnother
    TwoPlayerMatchThroughAStalledBackend
    TwoPlayerMatchThroughAnOutage
    TwoPlayerMatchWithABrokenLink)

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
    list(FIND three_quarter_core_kinds "${kind}" three_quarters)
    if(quarter GREATER -1)
      set(slots 1)
    elseif(half GREATER -1)
      set(slots 2)
    elseif(three_quarters GREATER -1)
      set(slots 3)
    else()
      set(slots 4)
    endif()
    set_tests_properties("${test}" PROPERTIES RESOURCE_GROUPS "cores:${slots}")
  endforeach()
endforeach()
