// The rows that schedule timed events and list their rank rewards.
#pragma once

#include "game/data/statics/StaticDataBase.h"

namespace Velmora {

/// One edition of an event: play from start to end, then rewards until the reward date.
class StaticEvents : public StaticDataBase {
 public:
  enum class EventType {
    NotDefined = -1,
    SeasonPass = 101,
    SupportTower = 201,
    ChallengeMode = 202
  };

  int DictionaryKey() const { return Id; }
  // Both periods include their ends. They go by server time, or else by the account's local time.
  bool IsEventPeriod(bool utcCheck) const;
  bool IsRewardPeriod(bool utcCheck) const;

  int Id = 0;
  int Type = 0;
  int Seq = 0;
  int SubType = 0;
  std::string StartDate;
  std::string EndDate;
  std::string RewardDate;
  std::string MarketCheck;
  std::string VersionCheck;

 private:
  std::vector<Column> Columns() override {
    return {{"id", &Id},
            {"type", &Type},
            {"seq", &Seq},
            {"sub_type", &SubType},
            {"start_date", &StartDate},
            {"end_date", &EndDate},
            {"reward_date", &RewardDate},
            {"market_check", &MarketCheck},
            {"version_check", &VersionCheck}};
  }
};

/// The reward for one rank in one edition of an event.
class StaticEventReward : public StaticDataBase {
 public:
  int DictionaryKey() const { return Id; }

  int Id = 0;
  int Type = 0;
  int EventSeq = 0;
  int Rank = 0;
  std::string Reward;

 private:
  std::vector<Column> Columns() override {
    return {{"id", &Id},
            {"type", &Type},
            {"event_seq", &EventSeq},
            {"rank", &Rank},
            {"reward", &Reward, KeepNullText}};
  }
};

/// A rank reward without an event kind.
class StaticSolomodeReward : public StaticDataBase {
 public:
  int DictionaryKey() const { return Id; }

  int Id = 0;
  int EventSeq = 0;
  int Rank = 0;
  std::string Reward;

 private:
  std::vector<Column> Columns() override {
    return {{"id", &Id}, {"event_seq", &EventSeq}, {"rank", &Rank}, {"reward", &Reward}};
  }
};

}  // namespace Velmora
