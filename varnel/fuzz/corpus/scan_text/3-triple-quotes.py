3x = """[impl->REQ-A-1]
[ unit -> REQ-A-1]
""" # [review->REQ-B-2]
y = '''a''' '''
[doc->REQ-C-3]
'''
s = "#[impl->REQ-D-4]"
