-- What the wrk scripts of the benchmarks share: the backend's form calls,
-- the fields file, counting failed replies, and the summary line that
-- scripts/load_bench.py and scripts/proxy_bench.py read:
--   load: requests N seconds S p50_ms P p99_ms P errors N
-- A script loads it first:
--   dofile((debug.getinfo(1, "S").source:match("^@(.*[/\\])") or "") .. "wrk_common.lua")

local threads = {}
local boundary = "topoutloadbench"

function setup(thread)
  threads[#threads + 1] = thread
end

-- The "name value" lines of a fields file (written by topout-standings-bench)
-- as a table. The token stays in that file, off every command line.
function read_fields(file)
  local f = {}
  for line in io.lines(file) do
    local name, value = line:match("^(%S+)%s+(.-)%s*$")
    if name then f[name] = value end
  end
  return f
end

local function form(fields)
  local parts = {}
  for _, field in ipairs(fields) do
    parts[#parts + 1] = "--" .. boundary .. "\r\nContent-Disposition: form-data; name=\"" .. field[1] ..
      "\"\r\n\r\n" .. field[2] .. "\r\n"
  end
  parts[#parts + 1] = "--" .. boundary .. "--\r\n"
  return table.concat(parts)
end

-- A function making the request of one backend operation, signed in with
-- the fields' token and user_id.
function api_calls(f)
  local headers = { ["Content-Type"] = "multipart/form-data; boundary=" .. boundary }
  return function(operation, fields)
    local all = { { "token", f.token }, { "user_id", f.user_id } }
    for _, field in ipairs(fields) do all[#all + 1] = field end
    return wrk.format("POST", "/app/index.php/AdminApi/" .. operation, headers, form(all))
  end
end

-- A reply counts as failed unless it is HTTP 200 (and, when asked,
-- carries "success":"true").
function count_failures(needs_success)
  failed = 0
  response = function(status, headers, body)
    if status ~= 200 or (needs_success and not body:find('"success":"true"', 1, true)) then
      failed = failed + 1
    end
  end
end

function done(summary, latency, requests)
  local failedReplies = 0
  for _, thread in ipairs(threads) do
    failedReplies = failedReplies + thread:get("failed")
  end
  local e = summary.errors
  local errors = e.connect + e.read + e.write + e.timeout + failedReplies
  io.write(string.format("load: requests %d seconds %.3f p50_ms %.3f p99_ms %.3f errors %d\n",
    summary.requests, summary.duration / 1e6, latency:percentile(50) / 1000, latency:percentile(99) / 1000, errors))
end
