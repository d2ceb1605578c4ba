#include "platform/http/CurlTransport.h"

#include <arpa/inet.h>
#include <curl/curl.h>
#include <fcntl.h>
#include <gmock/gmock.h>
#include <openssl/evp.h>
#include <openssl/ssl.h>
#include <openssl/x509.h>
#include <unistd.h>

#include <thread>

#include "base/Text.h"
#include "support/Packed.h"

namespace Velmora {
namespace {

/// A one-connection server on the loopback, run between polls of the transport.
class CurlTransportTest : public testing::Test {
 protected:
  void SetUp() override {
    sockaddr_in address{.sin_family = AF_INET, .sin_addr = {htonl(INADDR_LOOPBACK)}};
    socklen_t size = sizeof address;
    auto* generic = reinterpret_cast<sockaddr*>(&address);
    ASSERT_EQ(bind(listener, generic, size), 0);
    ASSERT_EQ(listen(listener, 1), 0);
    getsockname(listener, generic, &size);
    url = "http://127.0.0.1:" + std::to_string(ntohs(address.sin_port)) + "/path";
    setenv("no_proxy", "*", 1);
  }
  void TearDown() override { close(listener); }

  /// Sends `reply` and hangs up once the whole request is in. An empty one is never sent.
  HttpResponse Exchange(const HttpRequest& request, const std::string& reply) {
    std::optional<HttpResponse> response;
    transport->Send(request, [&](HttpResponse answer) { response = std::move(answer); });
    EXPECT_TRUE(transport->IsBusy());
    int connection = -1;
    for (; !response; std::this_thread::sleep_for(std::chrono::milliseconds(1))) {
      transport->Poll();
      if (connection < 0) connection = accept4(listener, nullptr, nullptr, SOCK_NONBLOCK);
      char buffer[1024];
      const ssize_t count = read(connection, buffer, sizeof buffer);
      if (count <= 0) continue;
      received.append(buffer, count);
      if (reply.empty() || !received.ends_with("\r\n\r\n" + request.Body)) continue;
      EXPECT_EQ(write(connection, reply.data(), reply.size()), std::ssize(reply));
      shutdown(connection, SHUT_WR);
    }
    close(connection);
    return *response;
  }

  const int listener = socket(AF_INET, SOCK_STREAM | SOCK_NONBLOCK, 0);
  const std::unique_ptr<HttpTransport> transport = MakeCurlTransport();
  std::string url, received;
};

TEST_F(CurlTransportTest, PostsAndGivesTheBodyOfAnErrorStatus) {
  const HttpResponse response =
      Exchange({EHttpMethod::Post, url, {{"X-Origin", "here"}}, "{}"},
               "HTTP/1.1 502 Bad Gateway\r\nContent-Length: 4\r\n\r\noops");
  EXPECT_THAT(received, testing::StartsWith("POST /path "));
  EXPECT_THAT(received, testing::HasSubstr("\r\nX-Origin: here\r\n"));
  EXPECT_EQ(response.Status, 502);
  EXPECT_EQ(response.Body, "oops");
  EXPECT_FALSE(transport->IsBusy());
}

TEST_F(CurlTransportTest, FailuresHaveTheTextsThatThePipelineCompares) {
  EXPECT_EQ(Exchange({.Url = url}, "HTTP/1.1 200 OK\r\nContent-Length: 9\r\n\r\ncut").Error,
            "Failed to receive data");
  EXPECT_EQ(Exchange({.Url = url, .TimeoutSeconds = 1}, "").Error, "Request timeout");
  // An answer came, for a request that the server may have carried out.
  const std::string packedWrongly =
      "HTTP/1.1 200 OK\r\nContent-Encoding: gzip\r\nContent-Length: 9\r\n\r\n{\"a\":1}  ";
  EXPECT_EQ(Exchange({.Url = url}, packedWrongly).Error, "The answer cannot be read");
  // Such names are refused without asking any name server.
  EXPECT_EQ(Exchange({.Url = "http://nowhere.onion/"}, "").Error,
            "Cannot resolve destination host");
}

// A server whose certificate nobody vouches for (its own, for its own name) is not trusted: the
// request is never sent to it, and the game is told why.
TEST_F(CurlTransportTest, AServerThatShowsACertificateOfItsOwnIsNotTrustedWithTheRequest) {
  EVP_PKEY* key = EVP_EC_gen("P-256");
  X509* certificate = X509_new();
  ASN1_INTEGER_set(X509_get_serialNumber(certificate), 1);
  X509_gmtime_adj(X509_getm_notBefore(certificate), -60);
  X509_gmtime_adj(X509_getm_notAfter(certificate), 3600);
  X509_set_pubkey(certificate, key);
  X509_NAME* name = X509_get_subject_name(certificate);
  X509_NAME_add_entry_by_txt(name, "CN", MBSTRING_ASC,
                             reinterpret_cast<const unsigned char*>("127.0.0.1"), -1, -1, 0);
  X509_set_issuer_name(certificate, name);
  ASSERT_GT(X509_sign(certificate, key, EVP_sha256()), 0);
  SSL_CTX* context = SSL_CTX_new(TLS_server_method());
  ASSERT_EQ(SSL_CTX_use_certificate(context, certificate), 1);
  ASSERT_EQ(SSL_CTX_use_PrivateKey(context, key), 1);

  std::optional<HttpResponse> response;
  transport->Send({EHttpMethod::Post, Replace(url, "http:", "https:"), {}, "{\"secret\":1}"},
                  [&](HttpResponse answer) { response = std::move(answer); });
  int connection = -1;
  SSL* tls = nullptr;
  for (; !response; std::this_thread::sleep_for(std::chrono::milliseconds(1))) {
    transport->Poll();
    if (connection < 0) {
      connection = accept4(listener, nullptr, nullptr, SOCK_NONBLOCK);
      if (connection < 0) continue;
      tls = SSL_new(context);
      SSL_set_fd(tls, connection);
      SSL_set_accept_state(tls);
    }
    char buffer[1024];
    const int count = SSL_read(tls, buffer, sizeof buffer);
    if (count > 0) received.append(buffer, count);
  }
  EXPECT_EQ(response->Error, HttpError::Untrusted);
  EXPECT_EQ(received, "") << "the request went to a server that the game does not trust";
  if (tls) SSL_free(tls);
  if (connection >= 0) close(connection);
  SSL_CTX_free(context);
  X509_free(certificate);
  EVP_PKEY_free(key);
}

// Whatever the library fails with, the game is told by one of the texts it has words for.
TEST(CurlErrorTexts, EveryFailureOfTheLibraryIsToldByATextThatTheGameWords) {
  for (int code = CURLE_OK + 1; code < CURL_LAST; ++code) {
    EXPECT_THAT(HttpError::All, testing::Contains(testing::StrEq(CurlErrorText(code)))) << code;
  }
}

// No answer is read that is larger than any the game needs, and it is told apart from a lost
// connection, since the server answered; one of the largest size is read whole. Before, the bound
// was 64 MiB: a list of 100,000 mails in 61 MB was read, and the game stood still for 9 s while
// it grew by 1.2 GB.
TEST_F(CurlTransportTest, AnAnswerTooLargeToReadIsToldOfAsUnreadable) {
  for (const size_t size : {MaxHttpAnswerBytes + 1, MaxHttpAnswerBytes}) {
    SCOPED_TRACE(size);
    std::optional<HttpResponse> response;
    transport->Send({.Url = url}, [&](HttpResponse answer) { response = std::move(answer); });
    const std::string header = Format("HTTP/1.1 200 OK\r\nContent-Length: {0}\r\n\r\n", size);
    const std::string chunk(1 << 16, 'x');
    int connection = -1;
    size_t sent = 0;
    while (!response) {
      transport->Poll();
      if (connection < 0) {
        connection = accept4(listener, nullptr, nullptr, 0);
        ASSERT_EQ(write(connection, header.data(), header.size()), std::ssize(header));
        fcntl(connection, F_SETFL, O_NONBLOCK);
      }
      const ssize_t written = write(connection, chunk.data(), std::min(chunk.size(), size - sent));
      if (written > 0) sent += static_cast<size_t>(written);
    }
    close(connection);
    if (size > MaxHttpAnswerBytes) {
      EXPECT_EQ(response->Error, "The answer cannot be read");
      EXPECT_EQ(response->Body, "");
    } else {
      EXPECT_EQ(response->Status, 200);
      EXPECT_EQ(response->Body.size(), size);
    }
  }
}

// The bound holds for what a packed answer unpacks to, not for what came over the wire: a few
// kilobytes that unpack past it are refused as unreadable, one that unpacks to it is read whole.
TEST_F(CurlTransportTest, APackedAnswerIsBoundByWhatItUnpacksTo) {
  for (const size_t size : {MaxHttpAnswerBytes + 1, 64 * MaxHttpAnswerBytes, MaxHttpAnswerBytes}) {
    SCOPED_TRACE(size);
    const std::string packed = Testing::Packed(std::string(size, '['), "gzip");
    ASSERT_LT(packed.size(), size / 100);
    const HttpResponse response = Exchange(
        {.Url = url}, Format("HTTP/1.1 200 OK\r\nContent-Encoding: gzip\r\nContent-Length: "
                             "{0}\r\n\r\n{1}",
                             packed.size(), packed));
    if (size > MaxHttpAnswerBytes) {
      EXPECT_EQ(response.Error, "The answer cannot be read");
      EXPECT_EQ(response.Body, "");
    } else {
      EXPECT_EQ(response.Status, 200);
      EXPECT_EQ(response.Body.size(), size);
    }
  }
}

TEST_F(CurlTransportTest, ATimeOutCountsOnlyTheTimeInWhichTheGameRan) {
  // The request is out, and the game stands still for longer than its time-out, as a machine
  // asleep or a driver between two commands does. An answer that came meanwhile is read; without
  // one, the request still has time left, and runs out of it only while the game runs.
  for (const bool isAnswered : {true, false}) {
    SCOPED_TRACE(isAnswered ? "answered" : "silent");
    std::optional<HttpResponse> response;
    transport->Send({.Url = url, .TimeoutSeconds = 2},
                    [&](HttpResponse answer) { response = std::move(answer); });
    int connection = -1;
    received.clear();
    while (!received.ends_with("\r\n\r\n")) {
      transport->Poll();
      if (connection < 0) connection = accept4(listener, nullptr, nullptr, SOCK_NONBLOCK);
      char buffer[1024];
      const ssize_t count = read(connection, buffer, sizeof buffer);
      if (count > 0) received.append(buffer, count);
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    if (isAnswered) {
      const std::string reply = "HTTP/1.1 200 OK\r\nContent-Length: 2\r\n\r\nok";
      EXPECT_EQ(write(connection, reply.data(), reply.size()), std::ssize(reply));
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(2500));
    // The first poll after it counts the stand-still; what more polls take of the time left
    // would depend on the machine's speed.
    transport->Poll();
    if (isAnswered) {
      for (int poll = 0; poll < 50 && !response; ++poll) {
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
        transport->Poll();
      }
      ASSERT_TRUE(response);
      EXPECT_EQ(response->Body, "ok") << response->Error;
    } else {
      EXPECT_FALSE(response) << response->Error;
      while (!response) {
        transport->Poll();
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
      }
      EXPECT_EQ(response->Error, "Request timeout");
    }
    close(connection);
  }
}

TEST_F(CurlTransportTest, ARequestThatTheServerDroppedWhileTheGameStoodStillGoesAgainOnce) {
  // The server hangs up without a word on a connection whose request it has not had whole in
  // time, as the game server does; a game that stood still meanwhile may not have sent it yet.
  // Once it has run on, such a hang-up is the server's own answer, and is the caller's to hear.
  for (const bool standsStill : {true, false}) {
    SCOPED_TRACE(standsStill ? "stood still" : "ran on");
    std::optional<HttpResponse> response;
    transport->Send({.Url = url}, [&](HttpResponse answer) { response = std::move(answer); });
    int connection = -1;
    while (connection < 0) {
      transport->Poll();
      connection = accept4(listener, nullptr, nullptr, SOCK_NONBLOCK);
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    if (standsStill) std::this_thread::sleep_for(std::chrono::milliseconds(700));
    close(connection);
    int connections = 1;
    connection = -1;
    received.clear();
    for (int poll = 0; poll < 2000 && !response; ++poll) {
      transport->Poll();
      if (connection < 0) {
        connection = accept4(listener, nullptr, nullptr, SOCK_NONBLOCK);
        if (connection >= 0) ++connections;
      }
      char buffer[1024];
      const ssize_t count = connection < 0 ? 0 : read(connection, buffer, sizeof buffer);
      if (count > 0) received.append(buffer, count);
      if (count > 0 && received.ends_with("\r\n\r\n")) {
        const std::string reply = "HTTP/1.1 200 OK\r\nContent-Length: 2\r\n\r\nok";
        EXPECT_EQ(write(connection, reply.data(), reply.size()), std::ssize(reply));
      }
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    ASSERT_TRUE(response);
    if (standsStill) {
      EXPECT_EQ(response->Body, "ok") << response->Error;
      EXPECT_EQ(connections, 2);
    } else {
      EXPECT_EQ(response->Error, "Failed to receive data");
      EXPECT_EQ(connections, 1);
    }
    if (connection >= 0) close(connection);
  }
}

TEST_F(CurlTransportTest, OpensNoLocalFile) {
  const HttpResponse response = Exchange({.Url = "file:///etc/passwd"}, "");
  EXPECT_TRUE(response.Failed());
  EXPECT_EQ(response.Body, "");
}

}  // namespace
}  // namespace Velmora
