/*
 * Rations by buckets that no timer refills: a bucket holds what was left and the time of that
 * count, and the hours since are credited when it is next touched. Take brings the shared bucket
 * and, for a named address, its own and its site's up to date, then weighs them together. Find
 * makes buckets on demand and has Forget trim the map first, while GiveBack touches only those
 * that exist.
 */
#include "backend/Allowance.h"

#include <algorithm>

#include "backend/FairShare.h"

namespace Velmora::Backend {
namespace {

constexpr double HourMs = 3600'000;

}  // namespace

void Allowance::Refill(Bucket& bucket, const Rate& rate, int64_t now) {
  // The clock never runs back, but a first call may come before `At`'s zero is meaningful.
  const double hours = static_cast<double>(std::max<int64_t>(now - bucket.At, 0)) / HourMs;
  // With AtOnce 3 and PerHour 2, a bucket at 0.5 holds 1.5 half an hour later, and 3 after two
  // hours, not 4.5.
  bucket.Left = std::min(rate.AtOnce, bucket.Left + hours * rate.PerHour);
  bucket.At = now;
}

bool Allowance::Take(std::string_view address, int64_t now) {
  Refill(_all, _inAll, now);
  Bucket* own = nullptr;
  Bucket* site = nullptr;
  if (!address.empty()) {
    own = &Find(_addresses, _perAddress, _sweepAt, address, now);
    if (const std::string key = _perSite ? Subnet::SiteOf(address) : ""; !key.empty())
      site = &Find(_sites, *_perSite, _sitesSweepAt, key, now);
  }
  // All are weighed before one is charged, so a refusal spends nothing; a fraction below 1 does
  // not suffice.
  if (_all.Left < 1 || (own && own->Left < 1) || (site && site->Left < 1)) return false;
  _all.Left -= 1;
  if (own) own->Left -= 1;
  if (site) site->Left -= 1;
  return true;
}

void Allowance::GiveBack(std::string_view address, int64_t now) {
  const auto giveBack = [now](Bucket& bucket, const Rate& rate) {
    Refill(bucket, rate, now);
    bucket.Left = std::min(bucket.Left + 1, rate.AtOnce);
  };
  giveBack(_all, _inAll);
  if (address.empty()) return;
  // One forgotten since has its whole rate.
  if (const auto own = _addresses.find(address); own != _addresses.end())
    giveBack(own->second, _perAddress);
  if (const std::string key = _perSite ? Subnet::SiteOf(address) : ""; !key.empty()) {
    if (const auto site = _sites.find(key); site != _sites.end()) giveBack(site->second, *_perSite);
  }
}

Allowance::Bucket& Allowance::Find(Buckets& buckets, const Rate& rate, size_t& sweepAt,
                                   std::string_view key, int64_t now) {
  auto found = buckets.find(key);
  if (found == buckets.end()) {
    // Before the insertion, since a new bucket is whole and a sweep would erase it at once.
    Forget(buckets, rate, sweepAt, now);
    found = buckets.emplace(std::string(key), Bucket{rate.AtOnce, now}).first;
  }
  Refill(found->second, rate, now);
  return found->second;
}

bool Allowance::IsWhole(const Bucket& bucket, const Rate& rate, int64_t now) {
  const double hours = static_cast<double>(std::max<int64_t>(now - bucket.At, 0)) / HourMs;
  return bucket.Left + hours * rate.PerHour >= rate.AtOnce;
}

void Allowance::Forget(Buckets& buckets, const Rate& rate, size_t& sweepAt, int64_t now) {
  if (buckets.size() < sweepAt) return;
  std::erase_if(buckets, [&](const auto& entry) { return IsWhole(entry.second, rate, now); });
  if (!_maxAddresses) {
    // Looked through again only once they have doubled, so that each costs little.
    sweepAt = std::max(MaxAddresses, 2 * buckets.size());
    return;
  }
  // At the bound, and not only past it, one goes, which leaves room for the bucket that Find adds
  // next.
  while (buckets.size() >= *_maxAddresses) {
    buckets.erase(
        std::ranges::min_element(buckets, {}, [](const auto& entry) { return entry.second.At; }));
  }
}

}  // namespace Velmora::Backend
