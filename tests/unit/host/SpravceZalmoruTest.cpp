/*
 * Tests TSpravceZalmoru, the list of registered hosts that pairs each host with an action host.
 * Entries stay in registration order and hold a reference to their host. Removal and NastavAkce
 * match by object identity and take the most recent entry. VratAkcePrehledu matches by instance
 * key, asking the host for it at every comparison. VratVlastnika replaces the host's owner with
 * the registered entry of the same key.
 */
#include "host/plgSpravce.h"
#include "support/RecordingZalmor.h"

#include <gtest/gtest.h>

using namespace plg;
using plgtest::RecordingZalmor;

namespace {

// Opaque action host identities; the manager never looks inside them.
TplgAkcePrehledu* Akce(int& token) {
  // Addresses of the fixture's ints serve as distinct action-host values and are never
  // dereferenced.
  return reinterpret_cast<TplgAkcePrehledu*>(&token);
}

class SpravceZalmoru : public ::testing::Test {
protected:
  SpravceZalmoru() {
    rodic.instanceKey = 10;
    dite.instanceKey = 20;
    dite.owner = &rodic;
    // The same key as rodic but a different object, so identity and key lookups give different
    // results.
    rodicJinak.instanceKey = 10; // another interface of the parent's host instance
  }

  RecordingZalmor rodic, dite, rodicJinak;
  int a1 = 0, a2 = 0;
  TSpravceZalmoru s;
};

TEST_F(SpravceZalmoru, EntriesLiveInRegistrationOrderAndHoldTheirReference) {
  s.PridejZalmor(Zalmor(&rodic));
  s.PridejZalmor(Zalmor(&dite));
  // An empty Zalmor is not added, so the count stays 2.
  s.PridejZalmor(Zalmor());
  ASSERT_EQ(s.Pocet(), 2);
  EXPECT_EQ(s.Polozka(0).FZalmor.Raw(), &rodic);
  EXPECT_EQ(s.Polozka(1).FZalmor.Raw(), &dite);
  EXPECT_EQ(s.Polozka(1).FAkce, nullptr);
  // Two references: the test's own and the one held by the manager's entry.
  EXPECT_EQ(rodic.ReferenceCount(), 2u);
  s.OdeberZalmor(Zalmor(&rodic));
  EXPECT_EQ(rodic.ReferenceCount(), 1u);
  // Identity match: an equal key on a different object removes nothing.
  s.OdeberZalmor(Zalmor(&rodicJinak)); // another reference is not the same identity
  EXPECT_EQ(s.Pocet(), 1);
}

TEST_F(SpravceZalmoru, NestedRegistrationsOfOneInstanceAreRemovedInReverseOrder) {
  s.PridejZalmor(Zalmor(&rodic));
  s.NastavAkce(Zalmor(&rodic), Akce(a1));
  s.PridejZalmor(Zalmor(&rodic));
  s.NastavAkce(Zalmor(&rodic), Akce(a2)); // the most recent entry
  // The older entry keeps a1; lookup by key returns the newest entry's a2.
  EXPECT_EQ(s.Polozka(0).FAkce, Akce(a1));
  EXPECT_EQ(s.VratAkcePrehledu(Zalmor(&rodic)), Akce(a2));
  s.OdeberZalmor(Zalmor(&rodic));
  ASSERT_EQ(s.Pocet(), 1);
  EXPECT_EQ(s.VratAkcePrehledu(Zalmor(&rodic)), Akce(a1));
  s.OdeberZalmor(Zalmor(&rodic));
  EXPECT_EQ(s.Pocet(), 0);
  // Removing and setting on an empty list are silently ignored.
  s.OdeberZalmor(Zalmor(&rodic)); // nothing left: no effect
  s.NastavAkce(Zalmor(&rodic), Akce(a1));
  EXPECT_EQ(s.Pocet(), 0);
}

TEST_F(SpravceZalmoru, ActionHostIsFoundByInstanceKey) {
  s.PridejZalmor(Zalmor(&rodic));
  // NastavAkce matches by identity, so a different object with the same key changes nothing.
  s.NastavAkce(Zalmor(&rodicJinak), Akce(a2)); // identity search: not found
  EXPECT_EQ(s.Polozka(0).FAkce, nullptr);
  s.NastavAkce(Zalmor(&rodic), Akce(a1));
  // Lookup is by key, so rodicJinak finds rodic's entry, while an empty host or another key finds
  // nothing.
  EXPECT_EQ(s.VratAkcePrehledu(Zalmor(&rodicJinak)), Akce(a1));
  EXPECT_EQ(s.VratAkcePrehledu(Zalmor(&dite)), nullptr);
  EXPECT_EQ(s.VratAkcePrehledu(Zalmor()), nullptr);
  s.NastavAkce(Zalmor(&rodic), nullptr);
  EXPECT_EQ(s.VratAkcePrehledu(Zalmor(&rodic)), nullptr);
}

TEST_F(SpravceZalmoru, OwnerInsideARequestIsReturnedAsRegistered) {
  // The owner is a different object with rodic's key. The registered rodic is returned, so its
  // action host can be found.
  dite.owner = &rodicJinak;
  s.PridejZalmor(Zalmor(&rodic));
  s.NastavAkce(Zalmor(&rodic), Akce(a1));
  s.PridejZalmor(Zalmor(&dite));
  const Zalmor vlastnik = s.VratVlastnika(Zalmor(&dite));
  EXPECT_EQ(vlastnik.Raw(), &rodic);
  EXPECT_EQ(s.VratAkcePrehledu(vlastnik), Akce(a1));
}

TEST_F(SpravceZalmoru, OwnerOutsideARequestIsReturnedUnchanged) {
  s.PridejZalmor(Zalmor(&dite));
  const Zalmor vlastnik = s.VratVlastnika(Zalmor(&dite));
  // When no entry has the owner's key, the owner is returned as the host gave it, without an
  // action host.
  EXPECT_EQ(vlastnik.Raw(), &rodic);
  EXPECT_EQ(s.VratAkcePrehledu(vlastnik), nullptr);
  EXPECT_FALSE(s.VratVlastnika(Zalmor(&rodic))); // no owner at all
  EXPECT_FALSE(s.VratVlastnika(Zalmor()));
}

TEST_F(SpravceZalmoru, KeysAreAskedAnewForEveryComparison) {
  s.PridejZalmor(Zalmor(&rodic));
  s.NastavAkce(Zalmor(&rodic), Akce(a1));
  // The key changes after registration, and the next lookup uses the new value.
  rodic.instanceKey = 11; // the host renumbered the instance
  EXPECT_EQ(s.VratAkcePrehledu(Zalmor(&rodicJinak)), nullptr);
}

TEST(SpravceKnihovny, OneManagerPerLibrary) {
  // Repeated calls return the same object.
  EXPECT_EQ(&plgSpravceZalmoru(), &plgSpravceZalmoru());
}

} // namespace
